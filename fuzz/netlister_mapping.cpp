// Fuzz harness: the netlister's reading of the model-mapping files. The bytes
// are written as both sym/Models_Info.xml and sym/Instances_Info.xml of a
// fresh folder, and a component whose keys the seed files use reads its
// model, ports, pin mapping, tie-offs and generics from them.
#include <kelmar/Kelmar.h>
#include <stdlib.h>
#include <vhdlams/VHDLgen.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// One component with pins p1, q0 and q1 on nets A, B0 and B1. GAINATTR stands on both net A and
// the component, with different texts.
const char kDesign[] = R"json({"blocks": [{"name": "top",
  "nets": [{"label": "A", "attributes": {"GAINATTR": "real := 2.0"}}, "B0", "B1"],
  "buses": [{"label": "B[1:0]", "nets": ["B1", "B0"]}],
  "components": [{"label": "U1", "name": "amp.1", "partition": "lib",
    "attributes": {"Part Number": "P1", "VHDL Model": "work.amp(rtl)", "VHDL File": "amp.vhd", "GAINATTR": " 3 "},
    "pins": {"p1": "A", "q0": "B0", "q1": "B1"}}]}]})json";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  char pattern[] = "/tmp/fuzz_mapping_XXXXXX";
  // mkdtemp replaces the X's in place, so the pattern must be a writable array; afterwards it
  // holds the folder's name.
  if (mkdtemp(pattern) == nullptr) return 0;
  const fs::path folder = pattern;
  const fs::path previous = fs::current_path();
  // An ofstream makes no folders, so without this both writes would fail silently.
  fs::create_directory(folder / "sym");
  for (const char* name : {"Models_Info.xml", "Instances_Info.xml"})
    std::ofstream(folder / "sym" / name, std::ios::binary).write(reinterpret_cast<const char*>(data), size);
  // The generator is handed no path to these files, so the current folder, which is process-wide,
  // has to lead to them.
  fs::current_path(folder);
  {
    Kelmar::CDBPI database;
    Kelmar::ContainerT<Kelmar::ISnapshot> snapshot;
    if (database.OpenCDBFromText(kDesign, "fuzz.json") && database.GetSnapshotByName("SkD", snapshot)) {
      Kelmar::ListT<Kelmar::BlockInfo> blocks;
      snapshot->FindBlock("top", Kelmar::SP_EXACT, blocks);
      Kelmar::ContainerT<Kelmar::IBlock> top;
      snapshot->GetBlock(blocks.GetFirst().GetIndex(), top);
      Kelmar::IteratorT<Kelmar::IComp> comps;
      top->GetIterComps(comps);
      vhdlams::VHDLgen gen;
      std::ostringstream text;
      gen.out = &text;
      gen.SetSnapshot(snapshot);
      // Both passes share one generator, so the second starts from the state the first left.
      for (bool symbolLevel : {false, true}) {
        gen.ReadSimulationMapping(*comps);
        gen.ReadInstancesInfo(*comps, symbolLevel);
        // "(1)" is no pin of the design: an index without a name.
        for (const char* pin : {"p1", "q0", "q1", "(1)"}) {
          gen.MappedPinRange(pin, *comps);
          gen.IsStdLogicVectorPin(pin);
        }
        // Loops over a copy, so the iteration holds even if evaluating alters modelGenerics.
        for (const GenericInfo& generic : std::vector<GenericInfo>(gen.modelGenerics))
          gen.EvaluateGenericInt(*comps, generic.name + "+1");
        gen.WriteOpenPinAssociations();
        gen.WriteGenericMap(*comps);
      }
    }
  }
  // Go back before removing the folder, so the next input does not start in a deleted one.
  fs::current_path(previous);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return 0;
}
