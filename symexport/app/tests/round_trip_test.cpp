// Round trips of whole projects through the export and the update: export,
// update (-fullimport), export again, twice over. What the user made
// (connector names, instance and connector labels, net colours, the pieces
// of a net, label scopes, hand-added attributes) comes back, and from the
// second export on the sheets are written byte for byte the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "testkit/test_files.h"

namespace {

namespace fs = std::filesystem;

const fs::path kExamples = fs::path(SKEDRA_SOURCE_DIR) / "examples/symexport";
const fs::path kHand = fs::path(SKEDRA_TEST_DATA) / "round_trip/hand";
const fs::path kDemo = fs::path(SKEDRA_SOURCE_DIR) / "examples/symexport/ascii/demo";

// The text with every `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The example design with a schematic TOP of one empty page beside its top.
std::string WithSchematicTOP(const std::string& design) {
  const std::string end = "  end\nend";
  const auto at = design.rfind(end);
  return design.substr(0, at) +
         "    cell \"TOP\" 2\n      view \"TOP\" 3\n        diagram\n          page \"1\" 0 0 33782 21844\n"
         "          end\n        end\n      end\n    end\n" +
         design.substr(at);
}

// Where a round trip starts: a document to export into the example project,
// or a project of sheets made by hand.
struct Start {
  const char* name;
  std::vector<std::string> generator;  // gen-symdoc's switches; none for the example design or the hand-made project
  bool handMade;
};

class RoundTrip : public testkit::InWorkFolder {
 protected:
  // Runs a program of the build: its name, then its arguments.
  testkit::ProgramRun Run(std::vector<std::string> args) {
    args.front() = testkit::ProgramPath(args.front());
    return testkit::RunProgram(args, folder_);
  }
  testkit::ProgramRun Export(const std::string& document) {
    return Run({"symexport", "-export", "p", "-file", document, "-notimestamp"});
  }
  testkit::ProgramRun Update(const std::string& document) {
    return Run({"symexport", "-update", "p", "-fullimport", "-file", document});
  }
  // The sheets of the project, by file name.
  std::vector<std::pair<std::string, std::string>> Sheets() const {
    std::vector<std::pair<std::string, std::string>> sheets;
    for (const auto& entry : fs::directory_iterator(folder_ / "p/sch"))
      if (entry.is_regular_file())
        sheets.emplace_back(entry.path().filename().string(), testkit::ReadWholeFile(entry.path()));
    std::sort(sheets.begin(), sheets.end());
    return sheets;
  }
  static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
};

// Projects made by a row: helpers the rows call.
class ProjectTrips : public RoundTrip {
 public:
  static std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }
  // Every regular file under the project, by relative path.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder_ / "p"))
      if (entry.is_regular_file())
        files.emplace(entry.path().lexically_relative(folder_ / "p").string(), testkit::ReadWholeFile(entry.path()));
    return files;
  }
  // Replaces text in a file of the project.
  void Edit(const std::string& file, const std::string& from, const std::string& to) {
    const std::string text = testkit::ReadWholeFile(folder_ / "p" / file);
    ASSERT_TRUE(Has(text, from)) << file << " holds no " << from << ":\n" << text;
    testkit::WriteWholeFile(folder_ / "p" / file, Replaced(text, from, to));
  }
  // The example design, with every `from` replaced by `to`, as d.tmp.
  void WriteDesign(const std::string& from = "", const std::string& to = "") {
    const std::string design = testkit::ReadWholeFile(kExamples / "design.tmp");
    testkit::WriteWholeFile(folder_ / "d.tmp", from.empty() ? design : Replaced(design, "\"" + from + "\"", "\"" + to + "\""));
  }
  void Copy(const fs::path& from) { fs::copy(from, folder_ / "p", fs::copy_options::recursive); }
  void ExportDesign(const std::string& from = "", const std::string& to = "") {
    fs::copy(kExamples / "proj", folder_ / "p", fs::copy_options::recursive);
    WriteDesign(from, to);
    const auto run = Export("d.tmp");
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }
};

// A project that a hand or another tool made, through three trips of
// update and export: what the row checks holds after every trip, the
// update says nothing and the export only what the row expects, and from
// the first export on the sheets stay as they are.
struct TripRow {
  const char* name;
  std::function<void(ProjectTrips&)> start;              // makes the project p
  std::vector<std::pair<std::string, std::string>> kept;  // file of p, text it holds after every trip
  std::function<void(const std::string& sheets)> check;   // more checks on the sheets' texts; may be empty
  std::string warned;                                      // what each export says
};

// U1's pin 2 of the hand-made sheet is stated on net 17, whose wire does not reach it.
const char kHandWarning[] =
    "Warning: pin 2 of U1 on sheet 1 of hand does not lie on a wire of its net; "
    "the connection is written as the sheet states it\n";

class ThreeTrips : public ProjectTrips, public ::testing::WithParamInterface<TripRow> {};

TEST_P(ThreeTrips, KeepWhatTheProjectHolds) {
  GetParam().start(*this);
  if (HasFatalFailure()) return;
  std::vector<std::pair<std::string, std::string>> first;
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    const std::string document = "t" + std::to_string(round) + ".tmp";
    auto run = Update(document);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out + run.err, "");
    run = Export(document);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out + run.err, GetParam().warned);
    for (const auto& [file, text] : GetParam().kept)
      EXPECT_TRUE(Has(testkit::ReadWholeFile(folder_ / "p" / file), text)) << file << " lost " << text << ":\n"
                                                                          << testkit::ReadWholeFile(folder_ / "p" / file);
    const auto sheets = Sheets();
    if (GetParam().check) {
      std::string all;
      for (const auto& [name, text] : sheets) all += text;
      GetParam().check(all);
    }
    if (round == 1)
      first = sheets;
    else
      EXPECT_EQ(sheets, first);
  }
}

const TripRow kTripRows[] = {
    // A symbol file of high resolution (V 54) measures its box in units of
    // its own; its instance stays where the sheet has it.
    {"HighResolutionSymbolOfTheDemo", [](ProjectTrips& t) { t.Copy(kDemo); },
     {{"sch/top.1", "\nI 1 res 2 100 100 0 1 '\r\n"}}, {}, ""},
    // BUF's numbers read in the finer units make it a dot, whose pin no
    // wire reaches: the export says so, and U3 stays where it is.
    {"HighResolutionSymbolOfTheExample",
     [](ProjectTrips& t) {
       t.ExportDesign();
       t.Edit("sym/BUF.1", "V 51\r\n", "V 54\r\n");
     },
     {{"sch/top.2", "\nI 19 BUF 1 30 31 0 1 '\r\n"}, {"sch/top.2", "\nC 21 2 6 0\r\n"}}, {},
     "Warning: pin A of U3 on sheet 2 of top does not lie on a wire of its net RST; the connection is written as the "
     "sheet states it\n"},
    // The import names a symbol's second form BUF<2>: its pins keep the ids
    // of sym/BUF.2 on the sheet.
    {"SecondFormKeepsItsPinIds", [](ProjectTrips& t) { t.ExportDesign("BUF", "BUF<2>"); },
     {{"sym/BUF.2", "\nP 6 "},
      {"sym/BUF.2", "\nP 7 "},
      {"sch/top.2", "\nI 19 BUF 2 30 31 0 1 '\r\nA 30 31 10 0 1 0 REFDES=U3\r\nX 7 0\r\nA 60 36 10 0 1 0 #=2\r\n"
                    "C 21 2 6 0\r\nA 20 36 10 0 1 0 #=1\r\n"}},
     {}, ""},
    // U1's pin 2 at (20, 21) lies inside the wire from (5, 21) to (25, 21),
    // where the wire has no vertex: the wire gets a joint there.
    {"PinInsideAWireSegment",
     [](ProjectTrips& t) {
       t.Copy(kHand);
       t.Edit("sch/hand.1", "J 12 21 1\n", "J 25 21 1\n");
     },
     {{"sch/hand.1", "\nC 2 2 2 0\r\n"}, {"sch/hand.1", "\nN 2\r\nJ 25 21 1\r\nJ 20 21 3\r\nJ 5 21 1\r\nS 2 1\r\nS 3 2\r\n"}},
     {}, ""},
    // An attribute added by hand to a net keeps its place and visibility,
    // and the net's copies on its two pieces do not multiply.
    {"HandAttributeOfANet",
     [](ProjectTrips& t) {
       t.Copy(kHand);
       t.Edit("sch/hand.1", "S 3 4\n", "S 3 4\nA 12 30 10 0 1 3 USERNET=YES\n");
     },
     {{"sch/hand.1", "\nL 12 30 12 0 1 0 1 0 EN\r\nA 12 30 10 0 1 3 USERNET=YES\r\nN "}},
     [](const std::string& sheets) { EXPECT_EQ(ProjectTrips::Count(sheets, "USERNET=YES"), 2u) << sheets; },
     kHandWarning},
};

INSTANTIATE_TEST_SUITE_P(Rows, ThreeTrips, ::testing::ValuesIn(kTripRows),
                         [](const ::testing::TestParamInfo<TripRow>& info) { return std::string(info.param.name); });

// Two names of one run that make one file name (file names are found
// without regard to case) are refused before anything is written, over a
// fresh project and over an earlier export; so is a project that already
// holds two files of one name in two letter cases.
struct RefusalRow {
  const char* name;
  std::function<void(ProjectTrips&)> prepare;  // after p holds the example design's export
  std::vector<std::string> args;            // of symexport
  std::string err;
};

class Refusals : public ProjectTrips, public ::testing::WithParamInterface<RefusalRow> {};

TEST_P(Refusals, BeforeAnythingIsWritten) {
  const RefusalRow& row = GetParam();
  for (const bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "over an earlier export" : "into a fresh project");
    fs::remove_all(folder_ / "p");
    if (earlier)
      ExportDesign();
    else
      fs::copy(kExamples / "proj", folder_ / "p", fs::copy_options::recursive);
    row.prepare(*this);
    if (HasFatalFailure()) return;
    const auto before = Snapshot();
    const auto run = Run(row.args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, row.err);
    EXPECT_EQ(Snapshot(), before);
  }
}

const std::vector<std::string> kExportRun{"symexport", "-export", "p", "-file", "d.tmp", "-notimestamp"};

const RefusalRow kRefusals[] = {
    {"SchematicsTopAndTOP",
     [](ProjectTrips& t) {
       testkit::WriteWholeFile(fs::path("d.tmp"), WithSchematicTOP(testkit::ReadWholeFile(kExamples / "design.tmp")));
     },
     kExportRun, "cannot write schematics \"top\" and \"TOP\": both make the file name sch/top.1\n\n"},
    {"SymbolsAND2AndAND2OfNumberOne", [](ProjectTrips& t) { t.WriteDesign("BUF", "AND2<1>"); }, kExportRun,
     "cannot write symbols \"AND2\" and \"AND2<1>\": both make the file name sym/AND2.1\n\n"},
    {"SymbolsAND2Andand2", [](ProjectTrips& t) { t.WriteDesign("BUF", "and2"); }, kExportRun,
     "cannot write symbols \"AND2\" and \"and2\": both make the file name sym/and2.1\n\n"},
    // -symbolnames writes one of the two, but the other is a symbol of the
    // document all the same: its file would be replaced (before, with a
    // warning and exit code 0, and its instances then read the other symbol).
    {"SymbolNamesGivesand2BesideAND2", [](ProjectTrips& t) { t.WriteDesign("BUF", "and2"); },
     {"symexport", "-symbol", "p", "-file", "d.tmp", "-symbolnames", "and2", "-notimestamp"},
     "cannot write symbols \"and2\" and \"AND2\": both make the file name sym/AND2.1\n\n"},
    {"SymbolNamesGivesAND2OfNumberOneBesideAND2", [](ProjectTrips& t) { t.WriteDesign("BUF", "AND2<1>"); },
     {"symexport", "-symbol", "p", "-file", "d.tmp", "-symbolnames", "AND2<1>", "-notimestamp"},
     "cannot write symbols \"AND2<1>\" and \"AND2\": both make the file name sym/AND2.1\n\n"},
    {"ProjectWithBUFAndbuf",
     [](ProjectTrips& t) {
       t.WriteDesign();
       const fs::path sym = fs::path("p/sym");
       testkit::WriteWholeFile(sym / "buf.1", "V 51\r\nK 1 buf\r\nD 0 10 20 0\r\nE\r\n");
       testkit::WriteWholeFile(sym / "BUF.1", "V 51\r\nK 1 BUF\r\nD 0 10 20 0\r\nE\r\n");
     },
     {"symexport", "-symbol", "p", "-file", "d.tmp", "-symbolnames", "BUF", "-notimestamp"},
     "folder p/sym holds both \"BUF.1\" and \"buf.1\", whose names differ only in letter case: they would name one "
     "symbol or sheet; keep one of them\n\n"},
};

INSTANTIATE_TEST_SUITE_P(Rows, Refusals, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<RefusalRow>& info) { return std::string(info.param.name); });

class RoundTripRows : public RoundTrip, public ::testing::WithParamInterface<Start> {};

TEST_P(RoundTripRows, EveryExportIsTheSame) {
  const Start& start = GetParam();
  if (start.handMade) {
    fs::copy(kHand, folder_ / "p", fs::copy_options::recursive);
  } else {
    fs::copy(kExamples / "proj", folder_ / "p", fs::copy_options::recursive);
    std::string document = (kExamples / "design.tmp").string();
    if (!start.generator.empty()) {
      std::vector<std::string> args{"gen-symdoc"};
      args.insert(args.end(), start.generator.begin(), start.generator.end());
      args.push_back("g.tmp");
      ASSERT_EQ(Run(args).exitCode, 0);
      document = "g.tmp";
    }
    const auto run = Export(document);
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }
  // The sheets the first export wrote (the hand-made sheet is not one).
  const auto first = start.handMade ? std::vector<std::pair<std::string, std::string>>() : Sheets();
  std::vector<std::vector<std::pair<std::string, std::string>>> exports;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    const std::string document = "u" + std::to_string(round) + ".tmp";
    auto run = Update(document);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    run = Export(document);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    exports.push_back(Sheets());
  }
  if (!start.handMade) EXPECT_EQ(exports[0], first);
  EXPECT_EQ(exports[1], exports[0]);
  EXPECT_EQ(exports[2], exports[0]);
}

INSTANTIATE_TEST_SUITE_P(Starts, RoundTripRows,
                         ::testing::Values(Start{"ExampleDesign", {}, false}, Start{"GeneratedSymbols", {"-s", "8"}, false},
                                           Start{"GeneratedSheet", {"-p", "8"}, false},
                                           Start{"GeneratedSheetOfTwoPages", {"-p", "200", "-P", "2"}, false},
                                           Start{"GeneratedPcbSymbols", {"-s", "8", "-pcb"}, false},
                                           Start{"HandMadeSheet", {}, true}),
                         [](const ::testing::TestParamInfo<Start>& info) { return std::string(info.param.name); });

TEST_F(RoundTrip, HandMadeSheetKeepsWhatTheUserMade) {
  fs::copy(kHand, folder_ / "p", fs::copy_options::recursive);
  auto run = Update("u.tmp");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  run = Export("u.tmp");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // U1's pin 2 is stated on net 17, whose wire does not reach it: the
  // connection is kept, and the warning names the pin and instance the user sees.
  EXPECT_EQ(run.err,
            "Warning: pin 2 of U1 on sheet 1 of hand does not lie on a wire of its net; "
            "the connection is written as the sheet states it\n");
  const std::string sheet = testkit::ReadWholeFile(folder_ / "p/sch/hand.1");
  // Visible instance and connector labels stay visible; the hidden connector name stays.
  EXPECT_TRUE(Has(sheet, "I 11 AND2 1 30 16 0 1 '\r\nL 30 12 10 0 1 0 1 0 U1\r\n")) << sheet;
  EXPECT_TRUE(Has(sheet, "I 12 INV 1 80 21 0 1 '\r\nL 80 18 10 0 1 0 1 0 U2\r\n")) << sheet;
  EXPECT_TRUE(Has(sheet, "I 20 builtin:IN 1 -20 31 0 1 '\r\nL 10 31 5 0 1 0 1 0 EN\r\n")) << sheet;
  EXPECT_TRUE(Has(sheet, "I 21 builtin:OUT 1 120 26 0 1 '\r\nL 120 26 5 0 1 0 0 0 Q[0:1]\r\n")) << sheet;
  // The bus keeps its colour and its global label.
  EXPECT_TRUE(Has(sheet, "N 14\r\nQ 3 3 1\r\n")) << sheet;
  EXPECT_TRUE(Has(sheet, "L 111 25 12 0 1 1 1 0 Q[0:1]\r\n")) << sheet;
  // The two N1 labels keep their own scopes: local on net 15, global on net 18.
  EXPECT_TRUE(Has(sheet, "L 80 60 8 0 1 1 1 0 N1\r\n")) << sheet;
  EXPECT_TRUE(Has(sheet, "L 60 26 5 0 1 0 0 0 N1\r\n")) << sheet;  // where the sheet had it
  // The piece of EN that reaches U3 apart from the labelled one is still EN.
  EXPECT_TRUE(Has(sheet, "J 20 50 2\r\nJ 10 50 1\r\nS 2 1\r\nL 20 50 5 0 1 0 0 0 EN\r\n")) << sheet;
  EXPECT_TRUE(Has(sheet, "C 16 1 1 0\r\n")) << sheet;  // U1's pin 1 on EN
  // U1's pin 2 stays on the wire from (5, 21) to (12, 21), at its end nearer the pin.
  EXPECT_TRUE(Has(sheet, "C 2 1 2 0\r\n")) << sheet;
  EXPECT_TRUE(Has(sheet, "N 2\r\nJ 12 21 2\r\nJ 5 21 1\r\n")) << sheet;
}

TEST_F(RoundTrip, ConnectorNamesSurviveThreeExports) {
  fs::copy(kExamples / "proj", folder_ / "p", fs::copy_options::recursive);
  ASSERT_EQ(Export((kExamples / "design.tmp").string()).exitCode, 0);
  for (const char* document : {"a.tmp", "b.tmp"}) {
    ASSERT_EQ(Update(document).exitCode, 0);
    ASSERT_EQ(Export(document).exitCode, 0);
    const std::string top1 = testkit::ReadWholeFile(folder_ / "p/sch/top.1");
    const std::string top2 = testkit::ReadWholeFile(folder_ / "p/sch/top.2");
    EXPECT_TRUE(Has(top1, "L 10 31 5 0 1 0 0 0 EN\r\n")) << top1;
    EXPECT_TRUE(Has(top1, "L 120 26 5 0 1 0 0 0 Q[0:1]\r\n")) << top1;
    EXPECT_TRUE(Has(top2, "L 10 36 5 0 1 0 0 0 RST\r\n")) << top2;
    EXPECT_TRUE(Has(testkit::ReadWholeFile(folder_ / document), "\"INPORT\" 2540 13970 0 \"EN\""));
  }
}

// A symbol's pin names are written (hidden) and come back from an import;
// a pin number keeps its place, size and visibility through import and export.
TEST_F(RoundTrip, PinNamesAndNumbersComeBack) {
  fs::copy(kExamples / "proj", folder_ / "p", fs::copy_options::recursive);
  ASSERT_EQ(Run({"gen-symdoc", "-s", "1", "g.tmp"}).exitCode, 0);
  ASSERT_EQ(Run({"symexport", "-symbol", "p", "-file", "g.tmp", "-notimestamp"}).exitCode, 0);
  std::string symbol = testkit::ReadWholeFile(folder_ / "p/sym/S0.1");
  EXPECT_TRUE(Has(symbol, "P 1 0 90 -10 90 0 3 0\r\nL 0 90 5 0 1 0 0 0 I0\r\n")) << symbol;
  const std::string number = "A 0 90 10 0 1 0 #=1\r\n";
  ASSERT_TRUE(Has(symbol, number)) << symbol;
  symbol.replace(symbol.find(number), number.size(), "A 3 93 8 0 1 1 #=1\r\n");
  testkit::WriteWholeFile(folder_ / "p/sym/S0.1", symbol);

  ASSERT_EQ(Run({"symexport", "-import", "p", "-file", "i.tmp"}).exitCode, 0);
  std::string document = testkit::ReadWholeFile(folder_ / "i.tmp");
  EXPECT_TRUE(Has(document, "port 11 1 \"I0\"")) << document;
  EXPECT_FALSE(Has(document, "\"$1P1\"")) << document;
  // The editor marks the symbol as its own; the symbol mode writes it back.
  const std::string native = "          native ";
  const auto at = document.find('\n', document.find(native));
  document.insert(at + 1, "          attr \"PFD_LOCAL_SYMBOL\" 1 0 0 \"1\" 0\n");
  testkit::WriteWholeFile(folder_ / "i.tmp", document);
  ASSERT_EQ(Run({"symexport", "-symbol", "p", "-file", "i.tmp", "-notimestamp"}).exitCode, 0);
  symbol = testkit::ReadWholeFile(folder_ / "p/sym/S0.1");
  EXPECT_TRUE(Has(symbol, "P 1 0 90 -10 90 0 3 0\r\nL 0 90 5 0 1 0 0 0 I0\r\nA 3 93 8 0 1 1 #=1\r\n")) << symbol;
}

// A PCB symbol's hidden pin numbers stay hidden through import and the
// symbol mode.
TEST_F(RoundTrip, PcbPinNumbersKeepTheirVisibility) {
  fs::copy(kExamples / "proj", folder_ / "p", fs::copy_options::recursive);
  ASSERT_EQ(Run({"gen-symdoc", "-s", "1", "-pcb", "g.tmp"}).exitCode, 0);
  ASSERT_EQ(Run({"symexport", "-symbol", "p", "-file", "g.tmp", "-notimestamp"}).exitCode, 0);
  const std::string number = "P 1 0 90 -10 90 0 3 0\r\nL 0 90 5 0 1 0 0 0 I0\r\nA 0 90 10 0 1 0 #=1\r\n"
                             "A 0 90 10 0 1 0 PFD_PINNUMBER=1\r\n";
  ASSERT_TRUE(Has(testkit::ReadWholeFile(folder_ / "p/sym/S0.1"), number));
  ASSERT_EQ(Run({"symexport", "-import", "p", "-file", "i.tmp"}).exitCode, 0);
  std::string document = testkit::ReadWholeFile(folder_ / "i.tmp");
  const auto at = document.find('\n', document.find("          native "));
  ASSERT_NE(at, std::string::npos) << document;
  document.insert(at + 1, "          attr \"PFD_LOCAL_SYMBOL\" 1 0 0 \"1\" 0\n");
  testkit::WriteWholeFile(folder_ / "i.tmp", document);
  ASSERT_EQ(Run({"symexport", "-symbol", "p", "-file", "i.tmp", "-notimestamp"}).exitCode, 0);
  const std::string symbol = testkit::ReadWholeFile(folder_ / "p/sym/S0.1");
  EXPECT_TRUE(Has(symbol, number)) << symbol;
}

// Two instances of one symbol, each with an attribute added by hand: each
// keeps its own through the next export.
TEST_F(RoundTrip, HandAddedAttributesStayWithTheirInstance) {
  fs::copy(kExamples / "proj", folder_ / "p", fs::copy_options::recursive);
  ASSERT_EQ(Run({"gen-symdoc", "-p", "8", "g.tmp"}).exitCode, 0);
  ASSERT_EQ(Export("g.tmp").exitCode, 0);
  // U1 and U5 are the two instances of G0.
  std::string sheet = testkit::ReadWholeFile(folder_ / "p/sch/top.1");
  for (const auto& [refdes, added] : {std::pair<std::string, std::string>{"U1", "MINE=FIRST"}, {"U5", "MINE=FIFTH"}}) {
    const std::string refdesLine = "10 0 1 0 REFDES=" + refdes + "\r\n";
    const auto at = sheet.find(refdesLine);
    ASSERT_NE(at, std::string::npos) << sheet;
    sheet.insert(at + refdesLine.size(), "A 1 1 10 0 1 0 " + added + "\r\n");
  }
  testkit::WriteWholeFile(folder_ / "p/sch/top.1", sheet);
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(Export("g.tmp").exitCode, 0);
    sheet = testkit::ReadWholeFile(folder_ / "p/sch/top.1");
    EXPECT_TRUE(Has(sheet, "REFDES=U1\r\nA 1 1 10 0 1 0 MINE=FIRST\r\n")) << sheet;
    EXPECT_TRUE(Has(sheet, "REFDES=U5\r\nA 1 1 10 0 1 0 MINE=FIFTH\r\n")) << sheet;
    EXPECT_EQ(sheet.find("MINE=", sheet.find("MINE=", sheet.find("MINE=") + 1) + 1), std::string::npos) << sheet;
  }
  // U1 deleted from the design: U5, now the first instance of G0, takes the
  // id U1 had, but keeps its own attribute, and U1's goes with U1.
  std::string document = testkit::ReadWholeFile(folder_ / "g.tmp");
  const auto first = document.find("elem 1 1 \"demo\" \"G0\"");
  const auto second = document.find("elem 2 1 ");
  ASSERT_TRUE(first != std::string::npos && second != std::string::npos && first < second) << document;
  document.erase(first, second - first);
  testkit::WriteWholeFile(folder_ / "g.tmp", document);
  ASSERT_EQ(Export("g.tmp").exitCode, 0);
  sheet = testkit::ReadWholeFile(folder_ / "p/sch/top.1");
  EXPECT_TRUE(Has(sheet, "REFDES=U5\r\nA 1 1 10 0 1 0 MINE=FIFTH\r\n")) << sheet;
  EXPECT_FALSE(Has(sheet, "MINE=FIRST")) << sheet;
}

}  // namespace
