#pragma once
// A writer whose netlist goes to out.cir in a fresh folder that is the
// current folder while the test runs (model files are looked up in sym/ of
// the current folder), and small builders of component records.
#include <spice/CSpiceComp.h>
#include <spice/CSpiceGen.h>
#include <spice/CSpiceNet.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>

#include "testkit/test_files.h"
#include "test_generator.h"

using testkit::FreshTestFolder;
using testkit::ReadWholeFile;
using testkit::WriteWholeFile;

// A connection record: the net's name, connected unless told otherwise.
inline CSpiceNet Net(const std::string& name, bool connected = true) {
  CSpiceNet net;
  net.name = name;
  net.connected = connected;
  return net;
}

// A component record with attributes (names upper-cased as the walk does)
// and its pins in order.
inline CSpiceComp Comp(const std::string& instance,
                       std::initializer_list<std::pair<std::string, std::string>> attributes,
                       std::initializer_list<std::pair<std::string, CSpiceNet>> pins = {},
                       int kind = CSpiceComp::kLeaf) {
  CSpiceComp comp;
  comp.instanceName = instance;
  comp.label = instance;
  comp.kind = kind;
  comp.hasAttributes = true;
  for (const auto& [name, value] : attributes) comp.AddAttribute(name, value, Kelmar::AT_INSTANCE);
  for (const auto& [pin, net] : pins) comp.AddPinConnection(pin, net);
  return comp;
}

template <class Generator = CSpiceGen>
class NetlistFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = FreshTestFolder("swframe");
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    gen_.netlist.open("out.cir");
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
  }
  // What was written so far; the stream is closed.
  std::string Written() {
    gen_.netlist.close();
    return ReadWholeFile(dir_ / "out.cir");
  }

  TestGen<Generator> gen_;
  std::filesystem::path dir_;
  std::filesystem::path previous_;
};
