// Loading projects, libraries and single symbol files.
#include "sk/project.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <sstream>

#include "../src/project_seams.h"
#include "sk/load_options.h"
#include "testkit/test_files.h"
#include "testkit/unprivileged.h"

namespace sk {
namespace {

namespace fs = std::filesystem;
using testkit::ReadWholeFile;
using testkit::WriteWholeFile;

// The tests read this tree only to copy it; each of them damages its own copy, so the shared data
// stays as it is.
const fs::path kFixture = fs::path(SKEDRA_TEST_DATA) / "project";

// A summary of what a document holds: diagrams with their sheet numbers,
// libraries with their cells and symbol numbers.
std::string Summary(const CDoc& doc) {
  // Nothing is sorted here, so the strings compared below also fix the order in which the document
  // holds its diagrams, sheets, libraries and cells.
  std::ostringstream out;
  for (const auto& diagram : doc.GetDiagrams()) {
    out << "diagram " << diagram->GetName() << ":";
    for (const auto& page : diagram->GetPages()) out << " " << page->GetSheetNumber();
    out << "\n";
  }
  for (const auto& library : doc.GetLibraries()) {
    out << "library " << library->GetName() << " " << library->GetKind() << ":";
    for (const auto& cell : library->GetCells()) {
      out << " " << cell->GetName() << "(";
      // The comma is left out before the first key only. A cell with symbols 1 and 2 gives
      // "and2(1,2)", and a cell without symbols gives "or2()", since the loop body never runs.
      for (const auto& [number, symbol] : cell->GetSymbols()) out << (number == cell->GetSymbols().begin()->first ? "" : ",") << number;
      out << ")";
    }
    out << "\n";
  }
  return out.str();
}

// Figures and attributes of the first symbol of a library's cell.
std::pair<std::size_t, std::size_t> Contents(CDoc& doc, const std::string& library, const std::string& cell) {
  CCell* found = doc.FindCell(library, cell);
  // A missing or empty cell gives a pair that no expectation below uses, so the comparison fails
  // with readable numbers instead of dereferencing a null pointer or the end of an empty
  // container.
  if (!found || found->GetSymbols().empty()) return {99, 99};
  const CSymbol& symbol = *found->GetSymbols().begin()->second;
  return {symbol.GetFigures().size(), symbol.GetAttributes().size()};
}

// Gives each test a fresh copy of the fixture project, and one document and error text for Load()
// to fill. Path() and Native() are public and const because the rows of kBroken call them through
// a const reference to build their expected messages.
class Project : public testkit::InWorkFolder {
 public:
  void SetUp() override {
    InWorkFolder::SetUp();
    // The target is relative to the current folder, which Path() also starts from. A test that
    // changed the current folder would part the two.
    fs::copy(kFixture, "project", fs::copy_options::recursive);
  }
  void TearDown() override {
    // The hook is set outside the fixture object and would outlive the test, making opens fail in
    // whichever test runs next in this process. It is cleared here for every test, also for those
    // that never set it.
    detail::SetOpenFailureForTests(nullptr);
    InWorkFolder::TearDown();
  }
  // With `unprivileged`, the load opens the files with the rights of the
  // unprivileged user (testkit/unprivileged.h).
  bool Load(int options = 0, bool check = false, bool unprivileged = false) {
    // Both streams are captured to keep the loader's messages out of the test output, and the text
    // is dropped. GoogleTest allows one capture per stream at a time, so a test that wants to see
    // the messages has to call LoadProject itself instead of this helper.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The rights are held in an optional so that they cover the load alone: they are taken just
    // before LoadProject and given back by reset() before the captures are read.
    std::optional<testkit::UnprivilegedRights> rights;
    if (unprivileged) rights.emplace();
    const bool ok = LoadProject(Path(), options, doc, error, check);
    rights.reset();
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    return ok;
  }
  std::string Path(const std::string& name = "") const {
    const fs::path folder = fs::current_path() / "project";
    // An empty name is handled apart because appending an empty path would add a trailing slash,
    // and the messages compared below name the project folder without one.
    return (name.empty() ? folder : folder / name).lexically_normal().string();
  }
  // Gives the same string as Path(); the tests use it mostly for the file names they expect inside
  // messages.
  std::string Native(const std::string& name) const { return Path(name); }

  CDoc doc;
  std::string error;
};

TEST_F(Project, LoadsSheetsPrimaryLibraryAndWantedSymbols) {
  ASSERT_TRUE(Load()) << error;
  EXPECT_EQ(error, "");
  // The number after a library's name is its kind. The folder lib1 also holds xor and the megafile
  // also holds buf, as the library tests further down show. Neither is listed here, because the
  // other libraries give only the symbols that are wanted, while the primary library is listed
  // with or2 as well. Sheet 4 keeps its number although there is no sheet 3.
  EXPECT_EQ(Summary(doc),
            "diagram top: 1 2 4\n"
            "library project 0: and2(1,2) or2(1)\n"
            "library lib1 2: and2(1,2)\n"
            "library mega 1: inv(1)\n");
  // Two figures and one attribute are what a load with options 0 keeps; the next test measures the
  // skipping options against these counts.
  EXPECT_EQ(Contents(doc, "lib1", "and2"), (std::pair<std::size_t, std::size_t>{2, 1}));
}

TEST_F(Project, OptionsOfTheOtherLibraries) {
  ASSERT_TRUE(Load(kSkipStyles | kSkipFigures)) << error;
  // The figures are gone and the attribute stays, in the primary library as well as in lib1.
  EXPECT_EQ(Contents(doc, "project", "and2"), (std::pair<std::size_t, std::size_t>{0, 1}));
  EXPECT_EQ(Contents(doc, "lib1", "and2"), (std::pair<std::size_t, std::size_t>{0, 1}));
  EXPECT_EQ(Contents(doc, "mega", "inv"), (std::pair<std::size_t, std::size_t>{2, 1}));  // options 0

  // A separate document keeps the libraries loaded above from being counted again.
  CDoc reduced;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(LoadProject(Path(), 19, reduced, error, false)) << error;
  testing::internal::GetCapturedStdout();
  // With this mask the primary library still keeps its attribute, while lib1 and mega lose figures
  // and attributes alike. The options thus do not act on all libraries in the same way.
  EXPECT_EQ(Contents(reduced, "project", "and2"), (std::pair<std::size_t, std::size_t>{0, 1}));
  EXPECT_EQ(Contents(reduced, "lib1", "and2"), (std::pair<std::size_t, std::size_t>{0, 0}));
  EXPECT_EQ(Contents(reduced, "mega", "inv"), (std::pair<std::size_t, std::size_t>{0, 0}));
}

TEST_F(Project, PrimaryLibraryOnly) {
  ASSERT_TRUE(Load(kPrimaryLibraryOnly)) << error;
  // The same project gives three libraries without this option.
  EXPECT_EQ(doc.GetLibraries().size(), 1u);
}

TEST_F(Project, SchematicNamesOfEitherCase) {
  // Only one of the three sheet files changes its case. They must still form one diagram, which
  // takes the spelling of the renamed file.
  fs::rename("project/sch/top.1", "project/sch/Top.1");
  ASSERT_TRUE(Load()) << error;
  // The first 19 characters are the whole diagram line with its newline; the libraries after it do
  // not matter here.
  EXPECT_EQ(Summary(doc).substr(0, 19), "diagram Top: 1 2 4\n");

  CDoc selected;
  // The selected name is matched in lower case: "top" finds the file Top.1 and names the diagram
  // as it was asked for. The mask 8 leaves the project library as the only one.
  ASSERT_TRUE(LoadProjectSchematics(Path(), 8, selected, error, false, {"top"})) << error;
  EXPECT_EQ(Summary(selected), "diagram top: 1 2 4\nlibrary project 0: and2(1,2) or2(1)\n");
  CDoc none;
  // A name given with a capital selects nothing, even though a file is spelled that way. This
  // counts as success with no diagrams, so a caller cannot learn of it from the result.
  ASSERT_TRUE(LoadProjectSchematics(Path(), 8, none, error, false, {"Top"}));
  EXPECT_TRUE(none.GetDiagrams().empty());
}

// Compares the end of the path only, since the folder before it changes with the work folder. The
// length is tested first because size() - 5 would wrap around for a shorter path and substr would
// throw.
bool FailTop2(const std::string& path) { return path.size() >= 5 && path.substr(path.size() - 5) == "top.2"; }

// One way to damage the project and what the load must make of it. The table is built before any
// test runs, so the damage and the expected message are functions: the first needs the copied
// project in place, the second needs paths known only inside the fixture.
struct BrokenCase {
  const char* label;
  std::function<void()> breakIt;
  bool check;
  // Called after the load with the running fixture, whose Path() and Native() supply the full file
  // names.
  std::function<std::string(const Project&)> expected;
  std::string summary;  // what still loaded
};

// Project brings the copied files and Load(), the parameter interface adds GetParam(); the test
// base class comes in through Project alone.
class BrokenProject : public Project, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenProject, CollectsTheMessageAndLoadsTheRest) {
  // The damage is done after SetUp() has copied the project and before the load looks at it.
  GetParam().breakIt();
  EXPECT_FALSE(Load(0, GetParam().check));
  // The whole text is compared, so it also matters which messages end in a newline and that no
  // second message has been added.
  EXPECT_EQ(error, GetParam().expected(*this));
  // A failed load still fills the document, and this checks how much of it.
  EXPECT_EQ(Summary(doc), GetParam().summary);
}

// What the undamaged project gives with options 0.
const std::string kAll =
    "diagram top: 1 2 4\nlibrary project 0: and2(1,2) or2(1)\nlibrary lib1 2: and2(1,2)\nlibrary mega 1: inv(1)\n";

// Shared by the rows that replace draw.ini with a folder, a FIFO or a device link: the message is
// the same for all three and names the path in the project, not what a link points to.
std::string UnreadableSettings(const Project& p) {
  return "Error loading project " + p.Path() + " settings file\ncannot open file " + p.Native("draw.ini") +
         ": not a regular file";
}

// The summaries follow from which sheets loaded. Without sheet 2 nothing wants inv and mega is
// absent; without sheets 1 and 2 lib1 is absent too; the loss of sheet 4 costs no library. The
// primary library does not depend on the sheets. A settings failure leaves the sheets but no
// library at all. A symbol file that fails still leaves its cell, as in "or2()".
const BrokenCase kBroken[] = {
    {"SheetSyntaxError",
     [] { WriteWholeFile("project/sch/top.4", "V 52\r\nK 1 top\r\nI 1 and2 x 0 0 0 1 U9\r\nE\r\n"); }, false,
     [](const Project& p) {
       return "syntax error in file " + p.Native("sch/top.4") +
              "\ncannot convert x to int in sheet number of the symbol at line 3\nwhile parsing I 1 and2 x 0 0 0 1 U9";
     },
     "diagram top: 1 2\nlibrary project 0: and2(1,2) or2(1)\nlibrary lib1 2: and2(1,2)\nlibrary mega 1: inv(1)\n"},
    {"SymbolLoadError",
     [] { WriteWholeFile("project/sym/or2.1", "V 52\r\nK 1 or2\r\nN 1\r\nE\r\n"); }, false,
     [](const Project& p) { return "logic error in file " + p.Native("sym/or2.1") + "\nunrecognized construction at line 3\nN 1"; },
     "diagram top: 1 2 4\nlibrary project 0: and2(1,2) or2()\nlibrary lib1 2: and2(1,2)\nlibrary mega 1: inv(1)\n"},
    {"UnopenableSheet", [] { detail::SetOpenFailureForTests(FailTop2); }, false,
     [](const Project& p) { return "Canont open schematic file " + p.Native("sch/top.2") + "\n"; },
     "diagram top: 1 4\nlibrary project 0: and2(1,2) or2(1)\nlibrary lib1 2: and2(1,2)\n"},
    {"MissingMegafileIndex", [] { fs::remove("project/mega/sym.tbl"); }, false,
     [](const Project& p) { return "Canot find megafile index " + p.Native("mega/sym.tbl"); },
     "diagram top: 1 2 4\nlibrary project 0: and2(1,2) or2(1)\nlibrary lib1 2: and2(1,2)\nlibrary mega 1:\n"},
    {"TwoFileErrors",
     [] {
       // Both sheets lack the closing E line, to show that the load goes on after the first error
       // and reports the second as well.
       WriteWholeFile("project/sch/top.1", "V 52\r\nK 1 top\r\n");
       WriteWholeFile("project/sch/top.2", "V 52\r\nK 1 top\r\n");
     },
     false,
     [](const Project& p) {
       // The messages come in sheet order with one newline between them and none at the end. The
       // comparison is exact, so the colon after "file", which only the first of them has, counts
       // too.
       return "error loading file: " + p.Native("sch/top.1") + " : missing E line at the end of " +
              p.Native("sch/top.1") + "\nerror loading file " + p.Native("sch/top.2") +
              " : missing E line at the end of " + p.Native("sch/top.2");
     },
     "diagram top: 4\nlibrary project 0: and2(1,2) or2(1)\n"},
    {"NoPrimaryLibrary", [] { WriteWholeFile("project/settings/libs.ini", "dir [E] ../lib1 (lib1)\n"); }, true,
     [](const Project& p) {
       // The replaced settings still name lib1, which exists, yet no library is loaded once the
       // primary one is missing.
       return "Error loading project " + p.Path() + " settings file\nCannot find project primary library";
     },
     "diagram top: 1 2 4\n"},
    // Settings whose includes are cut would leave out the libraries the cut
    // files name: the load fails instead, checked or not.
    {"IncludesTooDeep",
     [] {
       // Builds a chain in which libs.ini reads d1.ini, that reads d2.ini, and so on. The last
       // file, d70.ini, names a d71.ini that does not exist; the expected message speaks of the
       // depth, so the load must give up before that gap matters.
       WriteWholeFile("project/settings/libs.ini", "read d1.ini\n");
       for (int i = 1; i <= 70; ++i)
         WriteWholeFile("project/settings/d" + std::to_string(i) + ".ini",
                        "read d" + std::to_string(i + 1) + ".ini\n");
     },
     false,
     [](const Project& p) {
       return "Error loading project " + p.Path() +
              " settings file\nits includes go too deep or read too many files; the settings are incomplete";
     },
     "diagram top: 1 2 4\n"},
    // A settings file that is there but cannot be read fails the load,
    // checked or not, instead of loading other libraries than it names.
    {"SettingsFileIsAFolder",
     [] {
       // The file has to go first, because a folder cannot be created over an existing file.
       fs::remove("project/draw.ini");
       fs::create_directory("project/draw.ini");
     },
     false, UnreadableSettings, "diagram top: 1 2 4\n"},
    {"SettingsFileIsAFifo",
     [] {
       // mkfifo fails on a path that exists, so the file is removed first. A plain open of a FIFO
       // for reading waits for a writer, and there is none here: a load that did not notice the
       // file type would hang instead of failing.
       fs::remove("project/draw.ini");
       ::mkfifo("project/draw.ini", 0600);
     },
     true, UnreadableSettings, "diagram top: 1 2 4\n"},
    {"SettingsFileIsALinkToADevice",
     [] {
       // Read like a file, /dev/null is simply empty, so the settings would seem to name no
       // libraries. The load has to look at what the link leads to.
       fs::remove("project/draw.ini");
       fs::create_symlink("/dev/null", "project/draw.ini");
     },
     false, UnreadableSettings, "diagram top: 1 2 4\n"},
    // So does an included one: the libraries it names would be missing.
    {"IncludedSettingsFileIsAFifo",
     [] {
       fs::remove("project/settings/libs.ini");
       ::mkfifo("project/settings/libs.ini", 0600);
     },
     false,
     [](const Project& p) {
       // The message names the included file and not draw.ini, so the user is led to the file that
       // is at fault.
       return "Error loading project " + p.Path() + " settings file\ncannot open file " +
              p.Native("settings/libs.ini") + ": not a regular file";
     },
     "diagram top: 1 2 4\n"},
    {"IncludedSettingsFileIsAFolder",
     [] {
       // The unchecked load is tried with the FIFO above, the checked one with this folder; both
       // must fail in the same way.
       fs::remove("project/settings/libs.ini");
       fs::create_directory("project/settings/libs.ini");
     },
     true,
     [](const Project& p) {
       return "Error loading project " + p.Path() + " settings file\ncannot open file " +
              p.Native("settings/libs.ini") + ": not a regular file";
     },
     "diagram top: 1 2 4\n"},
    // A line longer than any the readers take, refused as the sheet and
    // symbol readers refuse one (within a second, not a minute).
    {"SettingsLineTooLong",
     [] { WriteWholeFile("project/settings/libs.ini", "x\n" + std::string((std::size_t{64} << 20) + 1, 'a') + "\n"); },
     false,
     [](const Project& p) {
       return "Error loading project " + p.Path() + " settings file\nline 2 of " + p.Native("settings/libs.ini") +
              " is longer than 67108864 characters";
     },
     "diagram top: 1 2 4\n"},
    // An empty sheet file is no sheet: passed over, the sheets after it
    // would be numbered anew by the next export.
    {"EmptySheetFile", [] { WriteWholeFile("project/sch/top.2", ""); }, false,
     [](const Project& p) { return "schematic file " + p.Native("sch/top.2") + " is empty\n"; },
     "diagram top: 1 4\nlibrary project 0: and2(1,2) or2(1)\nlibrary lib1 2: and2(1,2)\n"},
    // A page box the editor's coordinates cannot hold would put every
    // point of the sheet on its edge.
    {"PageBoxAtTheIntRange",
     [] {
       // Each of the four numbers fits a 32-bit int by itself, but the box is 2147483647 +
       // 2147483648 = 4294967295 wide and high, which does not.
       WriteWholeFile("project/sch/top.2",
                      "V 52\r\nK 1 top\r\nD -2147483648 2147483647 2147483647 -2147483648\r\nE\r\n");
     },
     false,
     [](const Project& p) {
       return "syntax error in file " + p.Native("sch/top.2") +
              "\npage box too large at line 3\nwhile parsing D -2147483648 2147483647 2147483647 -2147483648";
     },
     "diagram top: 1 4\nlibrary project 0: and2(1,2) or2(1)\nlibrary lib1 2: and2(1,2)\n"},
    // A point the editor's coordinates cannot hold would be moved to the
    // edge of the range and written back there.
    {"JointBeyondTheIntRange",
     [] {
       WriteWholeFile("project/sch/top.2",
                      "V 52\r\nK 1 top\r\nD 0 0 1700 1100\r\nN 1\r\nJ 10 56 1\r\nJ 9000000 56 5\r\nS 1 2\r\nE\r\n");
     },
     false,
     [](const Project& p) {
       return "syntax error in file " + p.Native("sch/top.2") +
              "\ncoordinate too large at line 6\nwhile parsing J 9000000 56 5";
     },
     "diagram top: 1 4\nlibrary project 0: and2(1,2) or2(1)\nlibrary lib1 2: and2(1,2)\n"},
    {"InstanceBeyondTheIntRange",
     [] {
       // Here the value is negative and stands in the y field of an instance, so the check has to
       // cover both signs and more than the joints.
       WriteWholeFile("project/sch/top.2",
                      "V 52\r\nK 1 top\r\nD 0 0 1700 1100\r\nI 1 and2 1 100 -9000000 0 1 U1\r\nE\r\n");
     },
     false,
     [](const Project& p) {
       return "syntax error in file " + p.Native("sch/top.2") +
              "\ncoordinate too large at line 4\nwhile parsing I 1 and2 1 100 -9000000 0 1 U1";
     },
     "diagram top: 1 4\nlibrary project 0: and2(1,2) or2(1)\nlibrary lib1 2: and2(1,2)\n"},
    // Two files of one name in two letter cases would stand for one symbol
    // or sheet: the one read would hide the other, and a writer replace it.
    {"SymbolFilesOfOneNameInTwoCases", [] { fs::copy_file("project/sym/and2.1", "project/sym/AND2.1"); }, false,
     [](const Project& p) {
       // Both files stay on disk and the load fails, but the cell is still there once, under the
       // upper-case spelling and with both symbol numbers. The row needs a file system that tells
       // letter case apart, or the copy would meet its own source.
       return "folder " + p.Native("sym") +
              " holds both \"AND2.1\" and \"and2.1\", whose names differ only in letter case: they would name one "
              "symbol or sheet; keep one of them\n";
     },
     "diagram top: 1 2 4\nlibrary project 0: AND2(1,2) or2(1)\nlibrary lib1 2: and2(1,2)\nlibrary mega 1: inv(1)\n"},
    {"SheetFilesOfOneNameInTwoCases", [] { fs::copy_file("project/sch/top.2", "project/sch/TOP.2"); }, false,
     [](const Project& p) {
       // The diagram takes the spelling of the upper-case file, although three of the four sheet
       // files are in lower case. Sheet 2 appears once, and since it did load, mega is present.
       return "folder " + p.Native("sch") +
              " holds both \"TOP.2\" and \"top.2\", whose names differ only in letter case: they would name one "
              "symbol or sheet; keep one of them\n";
     },
     "diagram TOP: 1 2 4\nlibrary project 0: and2(1,2) or2(1)\nlibrary lib1 2: and2(1,2)\nlibrary mega 1: inv(1)\n"},
    // A sheet or symbol folder that is no folder would lose every sheet or
    // symbol without a word.
    {"SheetFolderIsAFile",
     [] {
       // The whole folder is removed so that a plain file can take its name. Without sheets
       // nothing is wanted from lib1 or mega, which leaves the primary library alone in the
       // summary.
       fs::remove_all("project/sch");
       WriteWholeFile("project/sch", "x\n");
     },
     false, [](const Project& p) { return "cannot list folder " + p.Native("sch") + ": not a folder\n"; },
     "library project 0: and2(1,2) or2(1)\n"},
    {"SymbolFolderIsAFifo",
     [] {
       // The primary library is still listed, with no cells, and the sheets and other libraries
       // load as usual.
       fs::remove_all("project/sym");
       ::mkfifo("project/sym", 0600);
     },
     false, [](const Project& p) { return "cannot list folder " + p.Native("sym") + ": not a folder\n"; },
     "diagram top: 1 2 4\nlibrary project 0:\nlibrary lib1 2: and2(1,2)\nlibrary mega 1: inv(1)\n"},
    {"IncludesFanningOut",
     [] {
       // Each of f0.ini to f19.ini reads the next file twice, so the reads double at every step:
       // f1.ini twice, f2.ini four times, f20.ini 2^20 = 1048576 times. The nesting is only 21
       // files below libs.ini, so it is the number of reads that makes this case costly. Without a
       // bound the load would take very long over a handful of tiny files.
       WriteWholeFile("project/settings/libs.ini", "read f0.ini\n");
       for (int i = 0; i < 20; ++i) {
         const std::string next = "read f" + std::to_string(i + 1) + ".ini\n";
         WriteWholeFile("project/settings/f" + std::to_string(i) + ".ini", next + next);
       }
       WriteWholeFile("project/settings/f20.ini", "K 1\n");
     },
     true,
     [](const Project& p) {
       return "Error loading project " + p.Path() +
              " settings file\nits includes go too deep or read too many files; the settings are incomplete";
     },
     "diagram top: 1 2 4\n"},
};

// The labels become part of the test names, which GoogleTest wants unique and made of letters,
// digits and underscores; a new row needs such a label.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenProject, ::testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.label); });

// Entries that are no regular files would block the load (a FIFO) or never
// end it (a device): they are skipped with a warning.
TEST_F(Project, SkipsFifosAndDevicesAmongTheFiles) {
  // Number 3 is free in the fixture, so a FIFO taken for a sheet would show up in the summary as
  // an extra sheet.
  ASSERT_EQ(::mkfifo("project/sch/top.3", 0600), 0);
  fs::create_symlink("/dev/zero", "project/sym/zero.1");
  // LoadProject is called directly because Load() would throw the warnings away.
  testing::internal::CaptureStderr();
  EXPECT_TRUE(LoadProject(Path(), 0, doc, error, false)) << error;
  const std::string warnings = testing::internal::GetCapturedStderr();
  // The skipped entries leave no trace in the document and the load succeeds: this is a warning,
  // not an error as in the settings files.
  EXPECT_EQ(Summary(doc), kAll);
  EXPECT_NE(warnings.find(Native("sch/top.3") + " is not a regular file; it is skipped\n"), std::string::npos)
      << warnings;
  EXPECT_NE(warnings.find("zero.1 is not a regular file; it is skipped\n"), std::string::npos) << warnings;
}

// A folder that cannot be listed (here a link to itself, which fails for
// root as well) is a load error like an unreadable file.
TEST_F(Project, FolderThatCannotBeListedIsALoadError) {
  fs::remove_all("project/sch");
  // The link target is relative to the folder of the link, so sch points to itself and resolving
  // it fails with ELOOP. The end of the expected message is the system's text for that error.
  fs::create_symlink("sch", "project/sch");
  EXPECT_FALSE(Load());
  EXPECT_EQ(error, "cannot list folder " + Native("sch") + ": Too many levels of symbolic links\n");
}

// A sheet folder whose entries cannot be looked at (no search permission)
// is a load error. Root may search any folder: as root the folder is the
// unprivileged user's, who loads the project.
TEST_F(Project, FolderWithoutSearchPermissionIsALoadError) {
  ASSERT_TRUE(testkit::OpenToUnprivilegedUser(folder_));
  // Only root can and must hand the folder over. Any other user already owns the copy, and the
  // permissions set next bind the owner.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown("project/sch", testkit::kUnprivilegedUid, testkit::kUnprivilegedGid), 0);
  }
  // Read without search permission lets the names be listed but not the entries be examined, which
  // is the case wanted here.
  fs::permissions("project/sch", fs::perms::owner_read);
  // The result is kept in a variable so that the permissions can be restored at once, before the
  // checks and the clean-up.
  const bool loaded = Load(0, false, true);
  fs::permissions("project/sch", fs::perms::owner_all);
  EXPECT_FALSE(loaded);
  EXPECT_EQ(error, "cannot list folder " + Native("sch") + ": Permission denied\n");
}

TEST_F(Project, SymbolFileAlone) {
  CSymbol symbol;
  ASSERT_TRUE(LoadSymbolFile(Path("sym/and2.1"), 0, symbol, error)) << error;
  EXPECT_EQ(symbol.GetName(), "and2.1");  // named with its extension
  EXPECT_EQ(symbol.GetPorts().size(), 3u);

  // The old text shows that a failed load replaces the error and does not append to it.
  error = "earlier text";
  testing::internal::CaptureStderr();
  EXPECT_FALSE(LoadSymbolFile(Path("sym/none.1"), 0, symbol, error));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(error, "cannot find symbol file " + Path("sym/none.1"));
  // The symbol still holds the three ports of the first load.
  EXPECT_EQ(symbol.GetPorts().size(), 3u);

  // The file exists and starts well, so this load fails while parsing the P line, later than the
  // missing file above.
  WriteWholeFile("project/sym/bad.1", "V 52\r\nK 1 bad\r\nP 1 x\r\nE\r\n");
  testing::internal::CaptureStdout();
  EXPECT_FALSE(LoadSymbolFile(Path("sym/bad.1"), 0, symbol, error));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(symbol.GetPorts().size(), 3u);  // untouched by the failed load
  EXPECT_EQ(symbol.GetFigures().size(), 2u);
}

TEST_F(Project, LibraryDirectoryOfOneFile) {
  // Given a file instead of a folder, the function loads that one symbol and names the library
  // after the folder that holds it, here sym.
  ASSERT_TRUE(LoadLibraryDirectory(Path("lib1/sym/xor.1"), 15, doc, error, false)) << error;
  EXPECT_EQ(Summary(doc), "library sym 0: xor(1)\n");
  EXPECT_FALSE(LoadLibraryDirectory(Path("lib1/sym/none.1"), 15, doc, error, false));
  // A missing file is told by the return value alone; a caller that prints the error would print
  // nothing.
  EXPECT_EQ(error, "");
}

TEST_F(Project, ImportMegafileLibrary) {
  // An empty list of names asks for all symbols of the megafile.
  ASSERT_TRUE(ImportLibrary(Path("mega/lib.cfg"), 0, {}, doc, error)) << error;
  EXPECT_EQ(Summary(doc), "library MyMega 0: buf(1) inv(1)\n");

  // With lib.cfg gone the library is called mega, like its folder, and no longer MyMega.
  fs::remove("project/mega/lib.cfg");
  CDoc named;
  // The wanted names are matched without regard to case: "INV" brings in inv, and buf is left out.
  ASSERT_TRUE(ImportLibrary(Path("mega/sym.lib"), 0, {"INV"}, named, error)) << error;
  EXPECT_EQ(Summary(named), "library mega 0: inv(1)\n");

  CDoc missing;
  testing::internal::CaptureStderr();
  // The path names an ordinary symbol file. The import looks for sym.lib beside it, finds none,
  // and adds no library to the document.
  EXPECT_FALSE(ImportLibrary(Path("lib1/sym/xor.1"), 0, {}, missing, error));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(error, "Canot find megafile library " + Path("lib1/sym/sym.lib"));
  EXPECT_TRUE(missing.GetLibraries().empty());
}

}  // namespace
}  // namespace sk

namespace sk {
namespace {

// Runs the command-line program as a process of its own on the copied project and checks its exit
// code and streams.
TEST_F(Project, SkloadPrintsTheProject) {
  auto run = testkit::RunProgram({testkit::ProgramPath("skload"), Path()}, fs::current_path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The program has its own notation: "and2.1.2" means cell and2 with symbols 1 and 2, not a file
  // name.
  EXPECT_EQ(run.out,
            "diagram top: 1 2 4\n"
            "library project kind 0: and2.1.2 or2.1\n"
            "library lib1 kind 2: and2.1.2\n"
            "library mega kind 1: inv.1\n");

  WriteWholeFile("project/sch/top.2", "V 52\r\nK 1 top\r\n");
  run = testkit::RunProgram({testkit::ProgramPath("skload"), Path(), "8"}, fs::current_path());
  EXPECT_EQ(run.exitCode, 1);
  // What did load is printed first and the error after it, both on standard output; only the exit
  // code separates this from a good run.
  EXPECT_EQ(run.out,
            "diagram top: 1 4\n"
            "library project kind 0: and2.1.2 or2.1\n"
            "error loading file: " + Path("sch/top.2") + " : missing E line at the end of " + Path("sch/top.2") + "\n");

  // Sheet 2 is still cut short from the step above, yet the run succeeds: this mode lists the
  // settings and does not load the sheets. Folders are printed as full paths, and the text in
  // parentheses keeps its blanks.
  run = testkit::RunProgram({testkit::ProgramPath("skload"), "--ini", Path()}, fs::current_path());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "DIR [[P]] [" + Path() + "]\nDIR [[E]] [" + Path("lib1") + "] [(lib1)]\nDIR [[M]] [" +
                         Path("mega") + "] [( mega )]\nTEXT [1] [2] [3]\n");

  // Settings that cannot be read whole fail it, with the reason.
  WriteWholeFile("project/settings/libs.ini", "x\n" + std::string((std::size_t{64} << 20) + 1, 'a') + "\n");
  run = testkit::RunProgram({testkit::ProgramPath("skload"), "--ini", Path()}, fs::current_path());
  EXPECT_EQ(run.exitCode, 1);
  // In this mode the reason goes to standard error, without the line about the project that
  // LoadProject puts before it.
  EXPECT_EQ(run.err, "line 2 of " + Path("settings/libs.ini") + " is longer than 67108864 characters\n");
}

}  // namespace
}  // namespace sk
