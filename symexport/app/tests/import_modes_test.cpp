// symexport's import modes end to end: a symbol file, a library by its
// lib.cfg or sym.lib, and a project by its folder, a sheet file or a file of
// its symbol folder, each written as a temporary document file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "edif/tempfile.h"
#include "testkit/test_files.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSources = fs::path(SKEDRA_SOURCE_DIR) / "symexport/translate/tests/data/import";
const fs::path kGoldens = fs::path(SKEDRA_TEST_DATA) / "import";

class ImportModes : public testkit::InWorkFolder {
 protected:
  void SetUp() override {
    InWorkFolder::SetUp();
    fs::copy(kSources, folder_, fs::copy_options::recursive);
  }
  testkit::ProgramRun Run(std::vector<std::string> args) {
    args.insert(args.begin(), testkit::ProgramPath("symexport"));
    return testkit::RunProgram(args, folder_);
  }
  // The cells of the written document's library, in order.
  std::string Cells(const std::string& library) const {
    edif::CEdifDocument document;
    std::string error;
    if (!edif::readTempFile(document, (folder_ / "t.tmp").string(), error)) return error;
    std::string cells;
    for (const auto& cell : document.getLib(library)->GetCells()) cells += cell->GetName() + " ";
    return cells;
  }
};

TEST_F(ImportModes, SymbolFileKeepsItsPinNamesBrackets) {
  const auto run = Run({"-load_symedit_symbol", "demo/sym/res.2", "-file", "t.tmp"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out + run.err, "");
  testkit::ExpectMatchesGolden(testkit::ReadWholeFile(folder_ / "t.tmp"), kGoldens / "res.2.tmp");
}

TEST_F(ImportModes, SymbolFileWithoutNumber) {
  fs::copy_file("demo/sym/cap.1", "part.sym");
  const auto run = Run({"-load_symedit_symbol", "part.sym", "-file", "t.tmp"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "missing symbol page number\n");
  EXPECT_FALSE(fs::exists(folder_ / "t.tmp"));
}

// A symbol file the user names is read whatever its type: a FIFO (fed by a
// writer that gives up after ten seconds) is read to its end; a link to
// /dev/zero stops at its first NUL byte; every refusal is said once, with
// its reason.
struct NamedSymbolFile {
  const char* name;
  const char* file;
  void (*make)(const fs::path& folder);
  int exitCode;
  const char* err;
};

class NamedSymbolFiles : public ImportModes, public ::testing::WithParamInterface<NamedSymbolFile> {};

TEST_P(NamedSymbolFiles, AreReadOrRefusedOnce) {
  const NamedSymbolFile& row = GetParam();
  if (row.make) row.make(folder_);
  const std::string symexport = testkit::ProgramPath("symexport");
  const auto run = testkit::RunProgram(
      {"bash", "-c",
       "[ -p pipe/res.2 ] && timeout 10 sh -c 'cat demo/sym/res.2 > pipe/res.2' & "
       "\"$0\" -load_symedit_symbol \"$1\" -file t.tmp; status=$?; wait; exit $status",
       symexport, row.file},
      folder_);
  EXPECT_EQ(run.exitCode, row.exitCode) << run.err;
  EXPECT_EQ(run.err, row.err);
  if (row.exitCode == 0)
    testkit::ExpectMatchesGolden(testkit::ReadWholeFile(folder_ / "t.tmp"), kGoldens / "res.2.tmp");
  else
    EXPECT_FALSE(fs::exists(folder_ / "t.tmp"));
}

const NamedSymbolFile kNamedSymbolFiles[] = {
    {"Fifo", "pipe/res.2",
     [](const fs::path& folder) {
       fs::create_directory(folder / "pipe");
       ASSERT_EQ(::mkfifo((folder / "pipe/res.2").c_str(), 0600), 0);
     },
     0, ""},
    {"LinkToDevZero", "zero.2", [](const fs::path& folder) { fs::create_symlink("/dev/zero", folder / "zero.2"); },
     1, "missing E line at the end of zero.2\n"},
    {"Missing", "none.2", nullptr, 1, "cannot find symbol file none.2\n"},
};

INSTANTIATE_TEST_SUITE_P(ImportModes, NamedSymbolFiles, ::testing::ValuesIn(kNamedSymbolFiles),
                         [](const ::testing::TestParamInfo<NamedSymbolFile>& info) { return info.param.name; });

// A pin id is whatever the file says, up to the largest int: the pin keeps
// it and the pin without an id still gets a free one.
TEST_F(ImportModes, SymbolFileWithTheLargestPinId) {
  testkit::WriteWholeFile(folder_ / "big.2",
                          "V 53\r\nK 1 big\r\nD 0 0 200 180\r\nP 2147483647 0 20 40 20 0 2 0\r\n"
                          "P 0 0 60 40 60 0 2 0\r\nE\r\n");
  const auto run = Run({"-load_symedit_symbol", "big.2", "-file", "t.tmp"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  edif::CEdifDocument document;
  std::string error;
  ASSERT_TRUE(edif::readTempFile(document, (folder_ / "t.tmp").string(), error)) << error;
  const edif::CSymbol* symbol = edif::get_symbols(document).at(0);
  std::vector<edif::HITEM> ids;
  for (const auto& item : symbol->GetItems()) ids.push_back(item->GetId());
  EXPECT_EQ(ids, (std::vector<edif::HITEM>{2147483647, 1}));
}

struct FormRow {
  const char* name;
  const char* path;
  const char* golden;
};

class ImportForms : public ImportModes, public ::testing::WithParamInterface<FormRow> {};

TEST_P(ImportForms, WriteTheSameDocument) {
  fs::rename("demo/sym", "demo/SYM");
  const auto run = Run({"-import", GetParam().path, "-file", "t.tmp"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "");
  testkit::ExpectMatchesGolden(testkit::ReadWholeFile(folder_ / "t.tmp"), kGoldens / GetParam().golden);
}

const FormRow kForms[] = {
    {"LibraryConfiguration", "mega/lib.cfg", "mega.tmp"},
    {"MegafileOfALibrary", "mega/SYM.LIB", "mega.tmp"},
    {"ProjectFolder", "demo", "demo.tmp"},
    {"SheetOfTheProject", "demo/sch/top.1", "demo.tmp"},
    {"FileOfTheSymbolFolder", "demo/SYM/res.1", "demo.tmp"},
};
INSTANTIATE_TEST_SUITE_P(Import, ImportForms, ::testing::ValuesIn(kForms),
                         [](const ::testing::TestParamInfo<FormRow>& info) { return info.param.name; });

TEST_F(ImportModes, LoadSelectsSymbols) {
  auto run = Run({"-import", "demo", "-load", "demo:res.2", "cap", "-file", "t.tmp"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Cells("demo"), "cap res<2> ");
  run = Run({"-import", "mega/lib.cfg", "-load", "INV", "-file", "t.tmp"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Cells("MyMega"), "inv ");
}

}  // namespace
