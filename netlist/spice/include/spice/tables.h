#pragma once
// The tables one netlister run fills while it collects the design and reads
// while it writes the netlist. The design context of the run owns them
// (CSpiceDesign::tables); its block records fill them through a pointer and
// the writer reads them through the design, so that a second run in the same
// process starts from empty tables.
#include <map>
#include <string>
#include <unordered_map>

#include "spice/NameRegister.h"

struct NetlistTables {
  // Global net name (the name of a class of joined nets that holds a global
  // net) -> node name, fixed by the first block that meets the net.
  std::map<std::string, std::string> globalNodes;
  // Raw block name + "/" + lower-case node name -> the net's unique name.
  std::map<std::string, std::string> nodeNetNames;
  // Database block name -> the name of its subcircuit: unique without regard
  // to case among the subcircuits of the netlist.
  std::unordered_map<std::string, std::string> subcktNames;
  NameRegister subcktRegister;
};
