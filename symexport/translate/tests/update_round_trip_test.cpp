// A project written by the sheet export comes back through the update import
// and a second export. The imported document is a golden temporary file; the
// sheets written again are golden files too, and a second round trip writes
// them once more byte for byte.
//
// What comes back as it was: each sheet's header (but for its last used id),
// attributes and figures, every element's instance with its attributes and
// pins (but for the joint a connected pin sits on), and every net with its
// joints, segments, name and attributes. What the rules change, once:
// - a net's segments are chained from the high joint to the low one on the
//   import, so its wires come back drawn from the other end and the export
//   numbers the joints from there (joint order, segment pairs, the joint of
//   each pin, the point of the net's hidden label and attributes);
// - the import makes the nets of a page in the order of their names and the
//   export groups wires beginning with the last one, so the nets are written
//   in another order (each keeps its id);
// - the export writes a connector's port name as a hidden label while the
//   import takes the name only from a visible one: the connector comes back
//   nameless, so it gets a new id and no label.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

#include "edif/document.h"
#include "edif/tempfile.h"
#include "sk/project.h"
#include "sk/saver.h"
#include "sk/wir_index.h"
#include "testkit/test_files.h"
#include "translate/entry_points.h"
#include "translate/importer.h"

namespace sk {
namespace {

namespace fs = std::filesystem;

const fs::path kExamples = fs::path(SKEDRA_SOURCE_DIR) / "examples/symexport";
const fs::path kGoldens = fs::path(SKEDRA_TEST_DATA) / "round_trip";

using Sheets = std::map<std::string, std::string>;  // sheet file name -> text

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The record's text after its first `count` fields.
std::string After(const std::string& line, int count) {
  std::size_t at = 0;
  for (int i = 0; i < count && at != std::string::npos; ++i) at = line.find(' ', at + 1);
  return at == std::string::npos ? std::string() : line.substr(at + 1);
}

std::string Field(const std::string& line, int index) {
  const std::string rest = After(line, index);
  return rest.substr(0, rest.find(' '));
}

// The records before the first net that the round trip keeps: the last used
// id left out, a connected pin without its joint, no port-symbol instances.
std::vector<std::string> KeptInstanceRecords(const std::string& sheet) {
  std::vector<std::string> kept;
  bool connector = false;
  for (const std::string& line : Lines(sheet)) {
    if (line.rfind("N ", 0) == 0) break;
    if (line.rfind("I ", 0) == 0) connector = Field(line, 2).rfind("builtin:", 0) == 0;
    if (connector || line.rfind("i ", 0) == 0) continue;
    if (line.rfind("C ", 0) == 0)
      kept.push_back("C " + Field(line, 1) + " _ " + After(line, 3));
    else
      kept.push_back(line);
  }
  return kept;
}

// Per net: its id, its joint and segment records counted, its label's text
// and its attributes' texts; in id order.
std::vector<std::string> NetSummaries(const std::string& sheet) {
  std::map<std::string, std::vector<std::string>> nets;
  std::vector<std::string>* net = nullptr;
  for (const std::string& line : Lines(sheet)) {
    const std::string kind = line.substr(0, line.find(' '));
    if (kind == "N")
      net = &nets[Field(line, 1)];
    else if (!net || kind == "E")
      continue;
    else if (kind == "L")
      net->push_back("label " + After(line, 9));
    else if (kind == "A")
      net->push_back("attribute " + After(line, 7));
    else
      net->push_back(kind);
  }
  std::vector<std::string> summaries;
  for (auto& [id, records] : nets) {
    std::sort(records.begin(), records.end());
    std::string summary = "net " + id;
    for (const std::string& record : records) summary += ", " + record;
    summaries.push_back(summary);
  }
  return summaries;
}

class UpdateRoundTrip : public testkit::InWorkFolder {
 protected:
  static bool Export(edif::CEdifDocument& document, const fs::path& project) {
    CDoc target;
    return ExportSchematic(document, project.string(), "", false, false, false, target) &&
           SaveDocument(project.string(), target, "", false, true, false);
  }
  // The project imported for an update, without PCB data, names or filter.
  static void Import(const fs::path& project, edif::CEdifDocument& imported) {
    CDoc source;
    std::string error;
    ASSERT_TRUE(LoadProject(project.string(), 0, source, error, true)) << error;
    imported.InitializeEmpty("FONT_0");
    const CWirIndex noPcbData(project.string(), "");
    testing::internal::CaptureStdout();
    ImportSchematicForUpdate(noPcbData, imported, source, project.filename().string(), {}, "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  }
  // Imports the project and exports the result into a copy of it.
  static void RoundTrip(const fs::path& from, const fs::path& to, edif::CEdifDocument& imported) {
    Import(from, imported);
    fs::copy(from, to, fs::copy_options::recursive);
    ASSERT_TRUE(Export(imported, to));
  }
  static Sheets SheetsOf(const fs::path& project) {
    Sheets sheets;
    for (const auto& entry : fs::directory_iterator(project / "sch"))
      if (entry.is_regular_file()) sheets[entry.path().filename().string()] = testkit::ReadWholeFile(entry.path());
    return sheets;
  }
};

TEST_F(UpdateRoundTrip, ExportedProjectComesBackThroughTheImport) {
  fs::copy(kExamples / "proj", folder_ / "proj", fs::copy_options::recursive);
  edif::CEdifDocument design;
  std::string error;
  ASSERT_TRUE(edif::readTempFile(design, (kExamples / "design.tmp").string(), error)) << error;
  ASSERT_TRUE(Export(design, folder_ / "proj"));
  const Sheets written = SheetsOf(folder_ / "proj");
  ASSERT_EQ(written.size(), 2u);

  edif::CEdifDocument imported;
  RoundTrip(folder_ / "proj", folder_ / "again", imported);
  ASSERT_TRUE(edif::writeTempFile(imported, (folder_ / "imported.tmp").string(), false, error)) << error;
  testkit::ExpectMatchesGolden(testkit::ReadWholeFile(folder_ / "imported.tmp"), kGoldens / "design.tmp");

  const Sheets again = SheetsOf(folder_ / "again");
  ASSERT_EQ(again.size(), written.size());
  for (const auto& [name, text] : again) {
    SCOPED_TRACE(name);
    testkit::ExpectMatchesGolden(text, kGoldens / name);
    EXPECT_EQ(KeptInstanceRecords(text), KeptInstanceRecords(written.at(name)));
    EXPECT_EQ(NetSummaries(text), NetSummaries(written.at(name)));
  }

  // Stable from the first export on: joints, segments and hidden labels stay put.
  EXPECT_EQ(again, written);
  edif::CEdifDocument second;
  RoundTrip(folder_ / "again", folder_ / "third", second);
  EXPECT_EQ(SheetsOf(folder_ / "third"), again);
}

}  // namespace
}  // namespace sk
