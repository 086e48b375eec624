// The wir index and the PCB data updater.
#include "sk/wir_index.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "../src/pcb_data_seams.h"
#include "app/pin_numbers.h"
#include "edif/document.h"
#include "sk/pcb_data_updater.h"
#include "testkit/test_files.h"

namespace sk {
namespace {

namespace fs = std::filesystem;
using testkit::ReadWholeFile;
using testkit::WriteWholeFile;

// Each test works on its own copy of the wir test data, so it can overwrite files without
// affecting the others.
class WirIndex : public testkit::InWorkFolder {
 public:
  // The base class has to set up first, because the copy goes to a path relative to the current
  // folder.
  void SetUp() override {
    InWorkFolder::SetUp();
    fs::copy(fs::path(SKEDRA_TEST_DATA) / "wir", "proj", fs::copy_options::recursive);
  }
  void TearDown() override {
    // The injected failure lives outside the fixture and would carry over into the next test, also
    // when this one stopped early.
    detail::SetPcbDataFailureForTests(detail::PcbDataFailure::kNone);
    InWorkFolder::TearDown();
  }
  std::string Path(const std::string& name = "") const {
    const fs::path folder = fs::current_path() / "proj";
    return (name.empty() ? folder : folder / name).string();
  }
  // Builds the index of an OAT file, standard output captured into `output`.
  std::unique_ptr<CWirIndex> Build(const std::string& oat) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    try {
      // An empty OAT path is passed on as it is, since Path("") would turn it into the project
      // folder.
      auto index = std::make_unique<CWirIndex>(Path(), oat.empty() ? oat : Path(oat));
      output = testing::internal::GetCapturedStdout();
      testing::internal::GetCapturedStderr();
      return index;
    } catch (...) {
      // googletest allows one capture per stream at a time. Both must end before the exception
      // leaves, or the next Build in the same process would abort.
      output = testing::internal::GetCapturedStdout();
      testing::internal::GetCapturedStderr();
      throw;
    }
  }
  std::string output;
};

TEST_F(WirIndex, LineForms) {
  std::string key = "k", name = "n", value = "v";
  // The key runs up to the last backslash, so a pin inside nested instances keeps the whole chain
  // of them. The carriage return at the end is not part of the name.
  EXPECT_TRUE(SplitWirPinLine("P $1I1\\$2I3\\D[0]\r", key, name));
  EXPECT_EQ(key, "$1I1\\$2I3");
  EXPECT_EQ(name, "D[0]");
  // Rejected in turn for a key without $, for a missing instance, for an empty pin name and for a
  // missing pin part.
  for (const char* bad : {"P 1I1\\A", "P\\A", "P $1I1\\", "P $1I1"}) EXPECT_FALSE(SplitWirPinLine(bad, key, name)) << bad;
  // At least one blank is needed between A and #. The value keeps its own blanks, and an empty
  // value is no match.
  EXPECT_TRUE(GetPinNumberValue("A \t#= 1,2 ", value));
  EXPECT_EQ(value, " 1,2 ");
  EXPECT_FALSE(GetPinNumberValue("A #=", value));
  EXPECT_FALSE(GetPinNumberValue("A#=1", value));
  EXPECT_TRUE(GetWirLineKey("C $1I4", key));
  EXPECT_EQ(key, "$1I4");
  EXPECT_FALSE(GetWirLineKey("C 1I4", key));
  EXPECT_EQ(GetWirLineKind("P x"), 0);
  EXPECT_EQ(GetWirLineKind("A x"), 1);
  EXPECT_EQ(GetWirLineKind("N x"), 2);
  EXPECT_EQ(GetWirLineKind("C x"), 3);
  EXPECT_EQ(GetWirLineKind("x"), 4);
}

TEST_F(WirIndex, ResolvesEntriesThroughSheetsAndLibraries) {
  auto index = Build("pcb/top.oat");
  // Component entries: only the one whose next line is "A REFDES=<name>".
  EXPECT_EQ(index->FindSymbolName("u1"), "and2");
  EXPECT_EQ(index->GetSymbolsByRefdes().size(), 1u);
  // The whole map is compared, so this also shows that $1I99, named in the warning below, left no
  // entry. In the key $1I40\$1I1 the second instance is looked up in the library that the first
  // one leads to.
  EXPECT_EQ(index->GetSymbolsByKey(), (NoCaseTextMap{{"$1I1", "and2"},
                                                     {"$1I20", "or2"},        // found in top.2
                                                     {"$1I3", "bus4"},
                                                     {"$1I30", "XOR"},        // found in top.3
                                                     {"$1I40\\$1I1", "nand"}}));  // in lib1's own wir file
  EXPECT_EQ(index->GetPinNumbers("xor"), (NoCaseTextMap{{"A", "a9"}}));
  EXPECT_EQ(index->GetPinNumbers("nand"), (NoCaseTextMap{{"B", "9"}}));
  EXPECT_TRUE(index->GetPinNumbers("none").empty());
  EXPECT_EQ(output, "Warning in line 'P $1I99\\A'; cannot find symbol name for instance $1I99 in file '" +
                        Path("wir/top.3") + "'\n");

  // Pin 5 of and2 (and AND2) got 12 and 13: built, but not applied.
  CPinNumberTable table;
  table.Add("5", "", "");
  try {
    index->ApplyPinNumbers("AND2", table);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "multiple instances of AND2 are not supported");
  }
  // Reading the numbers fails just as applying them does; the conflict surfaces when the symbol is
  // asked for, not when the index is built.
  EXPECT_THROW(index->GetPinNumbers("and2"), std::runtime_error);
}

TEST_F(WirIndex, DesignatorOfASymbolIsItsLastStandingComponentEntry) {
  // and2 gets U1, then U3; U3 is then given to or2, so and2 keeps U1.
  fs::create_directories("proj/refdes");
  // u3 equals U3 when letter case is ignored, so the last entry takes it away from and2. or2 then
  // has U2 and u3, of which the later one counts, in the spelling it was written with.
  WriteWholeFile("proj/refdes/top.oat",
                 "C $1I1\nA REFDES=U1\nC $1I20\nA REFDES=U2\nC $1I1\nA REFDES=U3\nC $1I20\nA REFDES=u3\n");
  auto index = Build("refdes/top.oat");
  EXPECT_EQ(index->FindDesignator("AND2"), "U1");
  EXPECT_EQ(index->FindDesignator("or2"), "u3");
  EXPECT_EQ(index->FindSymbolName("U3"), "or2");
  EXPECT_EQ(index->FindDesignator("xor"), "");
  EXPECT_EQ(CWirIndex(Path(), "").FindDesignator("and2"), "");
}

TEST_F(WirIndex, AppliesBusPinsMemberByMember) {
  auto index = Build("pcb/top.oat");
  CPinNumberTable table;
  // The symbol has D[3:0]=1,2,3, handed out from the first member on: D<3> gets 1, D<2> gets 2,
  // D<1> gets 3 and D<0> keeps its number. The table returns numbers in upper case, hence OLD for
  // old.
  for (const char* member : {"D<3>", "D<2>", "D<1>", "D<0>"}) table.Add(member, "old", "");
  EXPECT_TRUE(index->ApplyPinNumbers("bus4", table));
  EXPECT_EQ(table.GetPinNumber("D<3>"), "1");
  EXPECT_EQ(table.GetPinNumber("D<1>"), "3");
  EXPECT_EQ(table.GetPinNumber("D<0>"), "OLD");  // four members, three numbers
  CPinNumberTable other;
  other.Add("B", "", "");
  EXPECT_FALSE(index->ApplyPinNumbers("xor", other));  // pin A is not in the table
  EXPECT_FALSE(index->ApplyPinNumbers("unknown", other));
}

struct FailureCase {
  const char* label;
  const char* oat;  // written as proj/pcb/<label>.oat unless empty
  // Takes the fixture because the message holds the path of the work folder, which is not known
  // when the table is built.
  std::string (*expected)(const WirIndex&);
};

// WirIndex already derives from testing::Test, so just the parameter interface is added;
// TestWithParam would bring in a second Test base.
class WirIndexFailure : public WirIndex, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(WirIndexFailure, Throws) {
  const std::string oat = std::string("pcb/") + GetParam().label + ".oat";
  // An empty text leaves the file unwritten, which is the case where the OAT file itself is
  // missing.
  if (*GetParam().oat) WriteWholeFile(Path(oat), GetParam().oat);
  try {
    Build(oat);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(e.what(), GetParam().expected(*this));
  }
}

// An OAT file reads the wir files of the schematic it is named after.
const FailureCase kFailures[] = {
    {"MissingFirstWirFile", "P $1I1\\A\nA #=1\n",
     [](const WirIndex& t) { return "file " + t.Path("wir/MissingFirstWirFile.1") + " does not exist"; }},
    {"MissingPcbDataFile", "", [](const WirIndex& t) { return "file " + t.Path("pcb/MissingPcbDataFile.oat") + " does not exist"; }},
};

INSTANTIATE_TEST_SUITE_P(Cases, WirIndexFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(WirIndex, LibraryHopsThatCannotBeFollowed) {
  const std::pair<const char*, const char*> cases[] = {
      {"P $1I50\\$1I1\\A\nA #=1\n", "megafile library not supported"},
      {"P $1I60\\$1I1\\A\nA #=1\n", "cannot find path for library nolib"},
  };
  for (const auto& [oat, message] : cases) {
    // The file stays named top so that the wir files of top are read; each round replaces the text
    // of the one before.
    WriteWholeFile(Path("pcb/top.oat"), oat);
    try {
      Build("pcb/top.oat");
      // Unlike FAIL, this does not return from the test, so the remaining case still runs.
      ADD_FAILURE() << "no exception for " << message;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), message);
    }
  }
}

TEST_F(WirIndex, EmptyPathGivesAnEmptyIndex) {
  auto index = Build("");
  EXPECT_TRUE(index->GetSymbolsByKey().empty());
  EXPECT_EQ(index->FindSymbolName("U1"), "");
}

// A document whose symbol AND2 has ports A (#=100), d<1> (#=101) and Y without a number.
std::unique_ptr<edif::CEdifDocument> Document() {
  auto doc = std::make_unique<edif::CEdifDocument>();
  edif::CLibrary& library = doc->insertLib(std::make_shared<edif::CLibrary>("lib"));
  edif::CView& view = library.insertCell(std::make_shared<edif::CCell>("AND2")).insertView(std::make_shared<edif::CView>());
  edif::CSymbol& symbol = view.insertSymbol(std::make_shared<edif::CSymbol>("AND2"));
  // The first element spells out std::pair so that the type of the list can be deduced; the plain
  // braces after it could not supply it.
  for (auto [name, number] : {std::pair{"a", "100"}, {"d<1>", "101"}, {"Y", ""}}) {
    auto port = std::make_unique<edif::CPort>(name);
    if (*number)
      port->GetAttributes().insertAttribute(edif::CAttribute("#", number, edif::CAttribute::kOwnerFormat, 0, false, 0));
    // Attributes and id are set before the move, after which port is null.
    port->SetId(symbol.NextFreeId());
    symbol.takeoverItem(std::move(port));
  }
  return doc;
}

TEST_F(WirIndex, UpdaterRewritesMatchedPinNumbers) {
  // The wir files name $1I1 and2 and the document has AND2, so symbols match in any letter case.
  // Of the two equal P lines in a row, the second is taken as the line that belongs to the first,
  // which is why #=5 does not become 100.
  WriteWholeFile(Path("pcb/top.oat"),
                 "C $1I1\n"
                 "A REFDES=U1\n"
                 "P $1I1\\A\n"
                 "A  #=1\n"
                 "P $1I1\\D(1)\n"
                 "A #=2\n"
                 "P $1I1\\Y\n"
                 "A\t#= 3 \n"
                 "P 1I1\\A\n"
                 "A   #=4\n"
                 "P $1I1\\A\n"
                 "P $1I1\\A\n"
                 "A #=5\n"
                 "P $1I1\\A");
  auto doc = Document();
  testing::internal::CaptureStdout();
  CPcbDataUpdater(Path(), Path("pcb/top.oat"), *doc);
  testing::internal::GetCapturedStdout();
  // Line ends are compared too: the input has plain newlines, and the rewritten file ends its
  // lines with carriage return and newline.
  EXPECT_EQ(ReadWholeFile(Path("pcb/top.oat")),
            "C $1I1\r\n"
            "A REFDES=U1\r\n"
            "P $1I1\\A\r\n"
            "A #=100\r\n"       // port a, letter case ignored
            "P $1I1\\D(1)\r\n"
            "A #=101\r\n"       // the bracketed pin name matches d<1>
            "P $1I1\\Y\r\n"
            "A #= 3 \r\n"       // no number on the port: the value stays, normalised
            "P 1I1\\A\r\n"      // no "$": copied, and the next line read on its own
            "A   #=4\r\n"
            "P $1I1\\A\r\n"
            "P $1I1\\A\r\n"     // copied unexamined after a pin entry
            "A #=5\r\n"
            "P $1I1\\A\r\n"
            "\r\n");            // a pin entry at the end gets an empty line
}

// Whether reading or writing breaks off, the caller gets the same message, the old text stays and
// the folder still holds one file.
TEST_F(WirIndex, UpdaterLeavesTheFileWhenItCannotFinish) {
  const std::string original = "P $1I1\\A\nA #=1\n";
  auto doc = Document();
  for (auto failure : {detail::PcbDataFailure::kRead, detail::PcbDataFailure::kWrite}) {
    WriteWholeFile(Path("pcb/top.oat"), original);
    detail::SetPcbDataFailureForTests(failure);
    testing::internal::CaptureStdout();
    try {
      CPcbDataUpdater(Path(), Path("pcb/top.oat"), *doc);
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(e.what(), "Cannot update " + Path("pcb/top.oat") + " file.");
    }
    // Stands after the catch so that the capture ends on both paths before the next round starts a
    // new one.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(ReadWholeFile(Path("pcb/top.oat")), original);
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(Path("pcb"))) files += entry.is_regular_file();
    EXPECT_EQ(files, 1u);  // no temporary file left
  }
  // The loop ends with kWrite set, and the calls below are to run without an injected failure.
  // Unlike CWirIndex, the updater accepts the path of a file that does not exist.
  detail::SetPcbDataFailureForTests(detail::PcbDataFailure::kNone);
  CPcbDataUpdater(Path(), "", *doc);                            // no file: nothing happens
  CPcbDataUpdater(Path(), Path("pcb/none.oat"), *doc);
}

TEST_F(WirIndex, WirdumpPrintsTheMaps) {
  auto run = testkit::RunProgram({testkit::ProgramPath("wirdump"), Path(), Path("pcb/top.oat")}, fs::current_path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The warning about $1I99 also goes to standard output, ahead of the maps, so the comparison
  // starts at the first refdes. The conflict in and2 is printed in place of its numbers and does
  // not end the dump. Letter case is ignored in sorting, so XOR comes last.
  EXPECT_EQ(run.out.substr(run.out.find("refdes")),
            "refdes U1 and2\n"
            "key $1I1 and2\n"
            "key $1I20 or2\n"
            "key $1I3 bus4\n"
            "key $1I30 XOR\n"
            "key $1I40\\$1I1 nand\n"
            "symbol and2: multiple instances of and2 are not supported\n"
            "symbol bus4: D[3:0]=1,2,3\n"
            "symbol nand: B=9\n"
            "symbol or2: Y=7\n"
            "symbol XOR: A=a9\n");
  // The exception for a missing OAT file reaches the user as a message on standard error and exit
  // code 1.
  run = testkit::RunProgram({testkit::ProgramPath("wirdump"), Path(), Path("pcb/none.oat")}, fs::current_path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "file " + Path("pcb/none.oat") + " does not exist\n");
}

}  // namespace
}  // namespace sk
