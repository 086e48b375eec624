// Fuzz harness: the netlister's reading of sknetlister.ini. Any bytes as the
// ini file must give default types, context clauses, reference terminals and
// global-net values without crashing; what the netlister writes from them
// goes to a string.
#include <kelmar/Kelmar.h>
#include <profile/Profile.h>
#include <vhdlams/VHDLgen.h>
#include <vhdlams/driver.h>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string_view>

namespace {

const char kDesign[] = R"json({"blocks": [{"name": "top",
  "nets": [{"label": "GND", "global": true}, {"label": "VDD", "global": true}, {"label": "VCC", "global": true}],
  "components": [{"label": "U1", "name": "g.1", "pins": [{"name": "a", "type": "input", "net": "GND"}]}]}]})json";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const profile::IniFile ini = profile::IniFile::FromText(std::string_view(reinterpret_cast<const char*>(data), size));
  Kelmar::CDBPI database;
  Kelmar::ContainerT<Kelmar::ISnapshot> snapshot;
  if (!database.OpenCDBFromText(kDesign, "fuzz.json") || !database.GetSnapshotByName("SkD", snapshot)) return 0;
  Kelmar::ListT<Kelmar::BlockInfo> blocks;
  snapshot->FindBlock("top", Kelmar::SP_EXACT, blocks);
  Kelmar::ContainerT<Kelmar::IBlock> top;
  snapshot->GetBlock(blocks.GetFirst().GetIndex(), top);

  vhdlams::VHDLgen gen;
  std::ostringstream text;
  gen.out = &text;
  gen.UseSettingsFile(ini, "sknetlister.ini");
  gen.SetSnapshot(snapshot);
  gen.ReadDefaultTypes();
  gen.WalkHierarchy(top, &vhdlams::VHDLgen::CollectDomainsAndGlobalNets);
  for (const char* version : {"", "2009.2", "2010"}) vhdlams::ReadContextClauses(gen, ini, version);
  gen.WriteFileHeader();
  for (vhdlams::netdata& record : gen.globalNets) gen.WriteObjectDeclaration(record);
  return 0;
}
