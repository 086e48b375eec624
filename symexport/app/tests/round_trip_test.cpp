// Round trips of whole projects through the export and the update: export,
// update (-fullimport), export again, twice over. What the user made
// (connector names, instance and connector labels, net colours, the pieces
// of a net, label scopes, hand-added attributes) comes back, and from the
// second export on the sheets are written byte for byte the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testkit/test_files.h"

namespace {

namespace fs = std::filesystem;

const fs::path kExamples = fs::path(SKEDRA_SOURCE_DIR) / "examples/symexport";
const fs::path kHand = fs::path(SKEDRA_TEST_DATA) / "round_trip/hand";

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
