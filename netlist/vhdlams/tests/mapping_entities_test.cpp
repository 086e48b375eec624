// A model-mapping file that declares an entity and uses it thousands of
// times: every reading of a text would expand it again. The shared mapping
// reader refuses the file with a message naming it, so that netlister and
// verinet go on quickly without its models (simwire's reading is the same
// LoadXmlFile, tested beside it in netlist/modelmap).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "project_run.h"

namespace vhdlams {
namespace {

namespace fs = std::filesystem;

// About 8 MB of text once expanded, from a file of 200 KB: the entity is 1 KB of text, used in 4,000 attribute values.
std::string EntityMappingFile() {
  std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE Models [<!ENTITY a \"" + std::string(1000, 'a') +
                     "\">]>\n<Models>\n";
  for (int part = 0; part < 4000; ++part)
    text += "<Part Name=\"p" + std::to_string(part) + "\" Value=\"&a;&a;\"/>\n";
  return text + "</Models>\n";
}

constexpr const char* kDesign = R"json({"blocks": [{"name": "top",
  "nets": [{"label": "GND", "global": true, "type": "ground"}, "A"],
  "components": [{"label": "R1", "name": "res.1",
    "attributes": {"Simulation Mapping": "sym/Models_Info.xml", "Simulation Model": "VHDL", "PREFIX": "R",
                   "ORDER": "VALUE$", "VALUE": "1k", "Part Number": "p1"},
    "pins": [{"name": "1", "type": "analog", "net": "A"}, {"name": "2", "type": "analog", "net": "GND"}]}]}]})json";

struct EntityRun {
  const char* name;
  std::vector<std::string> argv;  // the program (built beside the tests) and its arguments
};

class MappingEntities : public testing::ProjectRun, public ::testing::WithParamInterface<EntityRun> {};

TEST_P(MappingEntities, TheFileIsRefusedWithItsName) {
  WriteDesign(kDesign);
  testkit::WriteWholeFile(folder / "sym" / "Models_Info.xml", EntityMappingFile());
  std::vector<std::string> argv = GetParam().argv;
  argv.front() = testkit::ProgramPath(argv.front());
  const testkit::ProgramRun run = testkit::RunProgram(argv, folder);
  EXPECT_NE(run.exitCode, -1) << run.err;
  EXPECT_NE((run.out + run.err).find("Models_Info.xml declares entities in its document type declaration; it is not "
                                     "read.\n"),
            std::string::npos)
      << run.out << run.err;
}

const EntityRun kEntityRuns[] = {
    {"Netlister", {"netlister", "top"}},
    {"Verinet", {"verinet", "-kelmarPath=database", "-kelmarSnapshot=SkD"}},
};
INSTANTIATE_TEST_SUITE_P(Programs, MappingEntities, ::testing::ValuesIn(kEntityRuns),
                         [](const ::testing::TestParamInfo<EntityRun>& info) { return info.param.name; });

}  // namespace
}  // namespace vhdlams
