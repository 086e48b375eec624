#pragma once
// A generator together with settings of its own, for tests that set a switch
// and call one operation: `gen.simulator = ...` changes the settings that the
// generator reads through its const reference.
#include <spice/CSpiceGen.h>
#include <spice/SpiceSettings.h>

template <class Generator = CSpiceGen>
struct TestGen : SpiceSettings, Generator {
  TestGen() : SpiceSettings(), Generator(static_cast<const SpiceSettings&>(*this)) {}
};
