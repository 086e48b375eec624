// The schematic product's ASCII symbols: export of the active symbol into a
// library folder or a project, import of a symbol file, through the Tcl
// commands that do what the dialogs do.
#include "editor/AsciiSymbols.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "cpp/tcl.h"
#include "editor/SymbolScale.h"
#include "editor_test/host.h"

namespace fs = std::filesystem;

namespace {

struct Parent {
  const char* name;
  const char* parent;  // the "-parent" text
};

class AsciiSymbols : public editortest::HostFixture, public ::testing::WithParamInterface<Parent> {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    project = folder_ / "proj";
    fs::copy(fs::path(SKEDRA_SOURCE_DIR) / "examples/symexport/proj", project, fs::copy_options::recursive);
    Start("sk", project.string());
  }
  std::string Example() const { return std::string(SKEDRA_SOURCE_DIR) + "/examples/symedit/and2.sym"; }

  fs::path project;
};

TEST_F(AsciiSymbols, RoundTripKeepsPinsOutlineAndAttributes) {
  ASSERT_EQ(Tcl("symbol open " + cpp::TclQuote(Example())), "and2");
  // One unit of the ASCII files is 254 of the editor's: the example's grid of
  // 10 becomes a grid of 10 there.
  ASSERT_TRUE(se::exec_symbol_scale(254));
  const std::string pins = Tcl("symbol pin list");
  const cpp::CBox outline = instance->getActiveDocument()->activeSymbolPtr()->OutlineGet();

  const std::string file = (project / "sym" / "and2.1").string();
  ASSERT_EQ(Tcl("symbol export " + cpp::TclQuote(project.string())), file);
  ASSERT_TRUE(fs::is_regular_file(file));
  EXPECT_EQ(Tcl("symbol active"), "and2");  // the export opens nothing

  ASSERT_EQ(Tcl("symbol import " + cpp::TclQuote(file)), "and2.1");
  EXPECT_EQ(Tcl("symbol active"), "and2.1");
  EXPECT_EQ(Tcl("symbol pin list"), pins);
  EXPECT_EQ(instance->getActiveDocument()->activeSymbolPtr()->OutlineGet(), outline);
  EXPECT_EQ(Tcl("symbol attribute get VALUE"), "AND2");
  EXPECT_EQ(Tcl("symbol attribute get REFDES"), "U?");
  EXPECT_FALSE(instance->getActiveDocument()->AddedFlagGet());
  EXPECT_TRUE(instance->getActiveDocument()->FileNameGet().empty());

  // A second import of the same file gets a name of its own.
  EXPECT_EQ(Tcl("symbol import " + cpp::TclQuote(file)), "and2.1_1");
}

TEST_F(AsciiSymbols, PinNamesAreUpperCasedByTheExport) {
  Tcl("symbol new lower");
  Tcl("symbol rect 0 0 10160 10160");
  Tcl("symbol pin add clk 0 5080 180 2540");
  const std::string file = Tcl("symbol export " + cpp::TclQuote(project.string()));
  EXPECT_EQ(file, (project / "sym" / "lower.1").string());
  ASSERT_EQ(Tcl("symbol import " + cpp::TclQuote(file)), "lower.1");
  EXPECT_EQ(Tcl("symbol pin list"), "{CLK 0 5080 180 2540}");
}

TEST_F(AsciiSymbols, ImportRefusesAFileWithoutSymbolNumber) {
  Tcl("symbol open " + cpp::TclQuote(Example()));
  const std::string file = Tcl("symbol export " + cpp::TclQuote(project.string()));
  fs::copy_file(file, folder_ / "and2.sym1");
  EXPECT_EQ(Tcl("symbol import " + cpp::TclQuote((folder_ / "and2.sym1").string())),
            "error: missing symbol page number");
  EXPECT_EQ(Tcl("symbol import missing.1"), "error: cannot import symbol file missing.1");
  EXPECT_EQ(Tcl("symbol list"), "and2");
}

TEST_F(AsciiSymbols, ExportFailuresNameTheSymbol) {
  EXPECT_EQ(Tcl("symbol export " + cpp::TclQuote(project.string())), "error: no active symbol");
  Tcl("symbol new S");
  // A file where the library's symbol folder should be.
  testkit::WriteWholeFile((folder_ / "flat" / "sym").string(), "");
  EXPECT_EQ(Tcl("symbol export " + cpp::TclQuote((folder_ / "flat").string())), "error: cannot export symbol S");
}

TEST_F(AsciiSymbols, EverySymbolOfTheEditorIsMarkedLocal) {
  Tcl("symbol new N");
  Tcl("symbol open " + cpp::TclQuote(Example()));
  for (const auto& document : host->documents)
    EXPECT_TRUE(document->activeSymbolPtr()->GetAttributes().existAttribute(symedit::kLocalSymbolAttribute,
                                                                          edif::CAttribute::kOwnerInternal));
}

// A symbol file may name its symbol anything; the export writes it only
// under a name that is its own file name and record name (the rule of every
// writer of symbol files): an odd name is refused with the reason, in the
// library form and in the project form, and nothing is written or made.
struct OddName {
  const char* name;
  const char* symbol;  // the name in the symbol file
  const char* reason;
};

class AsciiSymbolsOddName : public editortest::HostFixture, public ::testing::WithParamInterface<OddName> {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    Start("sk", (folder_ / "lib" / "deep").string());
  }
  // Opens a copy of the example whose symbol has the row's name.
  void OpenOddSymbol(const OddName& row) {
    std::string text = testkit::ReadWholeFile(fs::path(SKEDRA_SOURCE_DIR) / "examples/symedit/and2.sym");
    const std::string original = "symbol \"and2\"";
    text.replace(text.find(original), original.size(), "symbol \"" + std::string(row.symbol) + "\"");
    const fs::path symbolFile = folder_ / "odd.sym";
    testkit::WriteWholeFile(symbolFile, text);
    ASSERT_EQ(Tcl("symbol open " + cpp::TclQuote(symbolFile.string())), row.symbol);
  }
  std::string Refusal() const {
    return "error: cannot export symbol \"" + std::string(GetParam().symbol) + "\": " + GetParam().reason;
  }
};

// Every entry below the folder, sorted.
std::vector<std::string> Below(const fs::path& folder) {
  std::vector<std::string> made;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    made.push_back(fs::relative(entry.path(), folder).string());
  std::sort(made.begin(), made.end());
  return made;
}

TEST_P(AsciiSymbolsOddName, LibraryExportIsRefused) {
  OpenOddSymbol(GetParam());
  const fs::path target = folder_ / "lib" / "deep";
  fs::create_directories(target);
  EXPECT_EQ(Tcl("symbol export " + cpp::TclQuote(target.string())), Refusal());
  EXPECT_EQ(Below(folder_ / "lib"), std::vector<std::string>{"deep"});
  EXPECT_FALSE(fs::exists(folder_ / "x.1"));
  EXPECT_FALSE(fs::exists("/abs/x.1"));
}

// The project form (no parent) refuses it as well: never nothing with a success.
TEST_P(AsciiSymbolsOddName, ProjectExportIsRefused) {
  Start("", (folder_ / "lib" / "deep").string());
  OpenOddSymbol(GetParam());
  const fs::path target = folder_ / "lib" / "deep";
  fs::create_directories(target / "sym");
  EXPECT_EQ(Tcl("symbol export " + cpp::TclQuote(target.string())), Refusal());
  EXPECT_EQ(Below(folder_ / "lib"), (std::vector<std::string>{"deep", "deep/sym"}));
  EXPECT_FALSE(fs::exists(folder_ / "x.1"));
  EXPECT_FALSE(fs::exists("/abs/x.1"));
}

const char kSeparator[] = "a name holds no '/' or '\\'";

const OddName kOddNames[] = {
    {"Parent", "../../x", kSeparator},
    {"Absolute", "/abs/x", kSeparator},
    {"Folder", "a/b", kSeparator},
    {"FolderWithNumber", "a/b.2", kSeparator},
    {"Dots", "..", "a name may not be \".\" or \"..\""},
    {"LibraryPrefix", "lib:x", "a name holds no ':', which joins a library's name to a symbol's"},
};

INSTANTIATE_TEST_SUITE_P(Names, AsciiSymbolsOddName, ::testing::ValuesIn(kOddNames),
                         [](const ::testing::TestParamInfo<OddName>& info) { return std::string(info.param.name); });

// Both forms write the symbol into the project's symbol folder: the
// library form for the schematic product's parents, the project form (which
// takes only symbols marked local) for the others.
TEST_P(AsciiSymbols, ExportWritesIntoTheSymbolFolder) {
  Start(GetParam().parent, project.string());
  Tcl("symbol open " + cpp::TclQuote(Example()));
  const std::string result = Tcl("symbol export " + cpp::TclQuote(project.string()));
  EXPECT_EQ(result.rfind("error", 0), std::string::npos) << result;
  EXPECT_TRUE(fs::is_regular_file(project / "sym" / "and2.1"));
}

INSTANTIATE_TEST_SUITE_P(Parents, AsciiSymbols,
                         ::testing::Values(Parent{"Schematic", "sk"}, Parent{"StandAlone", ""}),
                         [](const ::testing::TestParamInfo<Parent>& info) { return std::string(info.param.name); });

}  // namespace
