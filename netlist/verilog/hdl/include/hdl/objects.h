#pragma once
// The member objects of an HDL module: wires, ports, generics and
// references, the run's list of global-signal wires, and the conversion of
// pin-type file directions into port type numbers.

// A direction of the pin-type component file (0 Input ... 6 OpenEmitter)
// as a port type number (1 input, 2 output, 3 bidirectional, 4 tristate,
// 9 analog, 5 opencollector, 6 openemitter). Any other direction gives false
// and leaves `portType` as it was.
bool ConvertPinCompDirection(const int& direction, int& portType);
