// Fuzz harness: simwire's reading of the model-mapping files. The bytes are
// written as both sym/Models_Info.xml and sym/Instances_Info.xml of a fresh
// folder, and components whose keys the seed files use (a SPICE model and an
// HDL model) read their ports, generics and model cards from them.
#include <spice/CSpiceComp.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_files.h"

namespace {

CSpiceComp Component(bool hdl) {
  CSpiceComp comp;
  comp.name = "RES";
  comp.partition = "analog";
  comp.label = "R7";
  comp.uniqueName = "$1I7";
  comp.hierPath = InstancePath("top/R7");
  comp.attributes["PART NUMBER"] = "RES_1K";
  comp.attributes["THRESHOLD"] = "0.7";
  if (hdl) {
    comp.attributes["SIMULATION MODEL"] = "VHDL";
    comp.attributes["VHDL MODEL"] = "work.rmod(arch)";
    comp.attributes["VHDL FILE"] = "rmod.vhd";
  } else {
    comp.attributes["MODEL"] = "rmod";
  }
  return comp;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzkit::ScratchFolder folder;
  if (!folder.Made()) return 0;
  const std::string text = fuzzkit::Text(data, size);
  folder.Write("sym/Models_Info.xml", text);
  folder.Write("sym/Instances_Info.xml", text);
  fuzzkit::InFolder inFolder(folder.Path());
  if (!inFolder.Entered()) return 0;
  fuzzkit::SilentStdout silent;
  for (bool hdl : {false, true}) {
    CSpiceComp comp = Component(hdl);
    comp.ReadSimulationMapping();
    comp.ReadInstancesInfo();
  }
  return 0;
}
