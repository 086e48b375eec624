// The symbol modes of symexport end to end: the example library written into
// a copy of the example project, ids kept over the files a run overwrites,
// the name filter, the file names of odd symbol names, the single-symbol mode, the case of names and values, and
// the failure without a top-level library.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "edif/tempfile.h"
#include "sk/project.h"
#include "testkit/test_files.h"

namespace {

namespace fs = std::filesystem;

const fs::path kExamples = fs::path(SKEDRA_SOURCE_DIR) / "examples/symexport";
const fs::path kGoldens = fs::path(SKEDRA_TEST_DATA) / "symbol_export";

class SymbolExport : public testkit::InWorkFolder {
 protected:
  void SetUp() override {
    InWorkFolder::SetUp();
    fs::copy(kExamples / "proj", folder_ / "proj", fs::copy_options::recursive);
  }

  testkit::ProgramRun Run(std::vector<std::string> args) {
    args.insert(args.begin(), testkit::ProgramPath("symexport"));
    return testkit::RunProgram(args, folder_);
  }

  std::string Written(const std::string& name) { return testkit::ReadWholeFile(folder_ / "proj/sym" / name); }

  std::vector<std::string> SymbolFiles() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_ / "proj/sym"))
      if (entry.path().filename() != "README") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // A document of one library "demo" holding one symbol, cell, view and
  // symbol of one name, marked as the project's, with the given pins.
  void WriteDocument(const std::string& file, const std::string& name, const std::vector<std::string>& pins,
                     const std::string& topLevel = "demo") {
    edif::CEdifDocument document;
    document.SetTopLevelLib(topLevel);
    edif::CSymbol& symbol = document.insertLib(std::make_shared<edif::CLibrary>("demo"))
                                .insertCell(std::make_shared<edif::CCell>(name))
                                .insertView(std::make_shared<edif::CView>(name))
                                .insertSymbol(std::make_shared<edif::CSymbol>(name));
    symbol.OutlineSet(cpp::CBox(0, 0, 2540, 2540 * static_cast<int>(pins.size())));
    symbol.GetAttributes().insertAttribute(edif::CAttribute("PFD_LOCAL_SYMBOL", "1", 1, 0, false, 0));
    for (std::size_t i = 0; i < pins.size(); ++i) {
      auto port = edif::CreatePort(pins[i]);
      port->SetConnection({0, 2540 * static_cast<int>(i)});
      port->SetLength(2540);
      port->SetAngle(180);
      symbol.takeoverItem(std::move(port), edif::kNoItem);
    }
    std::string message;
    ASSERT_TRUE(edif::writeTempFile(document, (folder_ / file).string(), false, message)) << message;
  }
};

TEST_F(SymbolExport, ExampleLibraryMatchesItsGoldensLoadsBackAndIsStable) {
  auto run = Run({"-symbol", "proj", "-file", (kExamples / "symbols.tmp").string(), "-notimestamp"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  ASSERT_EQ(SymbolFiles(), (std::vector<std::string>{"AND2.1", "INV.1", "RES.1"}));
  for (const std::string& name : SymbolFiles()) testkit::ExpectMatchesGolden(Written(name), kGoldens / name);

  sk::CDoc loaded;
  std::string errors;
  EXPECT_TRUE(sk::LoadProject((folder_ / "proj").string(), 0, loaded, errors, true)) << errors;
  ASSERT_NE(loaded.FindCell("demo", "RES"), nullptr);

  run = Run({"-symbol", "proj", "-file", (kExamples / "symbols.tmp").string(), "-notimestamp"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const std::string& name : SymbolFiles()) EXPECT_EQ(Written(name), testkit::ReadWholeFile(kGoldens / name));
}

TEST_F(SymbolExport, PinIdsOfTheOverwrittenFileAreKept) {
  // The old file: pins A and B, labelled, with the ids 5 and 2.
  testkit::WriteWholeFile(folder_ / "proj/sym/PART.1",
                          "V 51\r\nK 1 PART\r\nD 0 0 10 20\r\nY 0\r\nZ 0\r\ni 6\r\n"
                          "P 5 0 0 -10 0 0 3 0\r\nL 0 0 10 0 1 0 1 0 A\r\n"
                          "P 2 0 10 -10 10 0 3 0\r\nL 0 10 10 0 1 0 1 0 B\r\nE\r\n");
  WriteDocument("part.tmp", "PART", {"A", "B", "C"});
  const auto run = Run({"-symbol", "proj", "-file", "part.tmp", "-notimestamp"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  sk::CSymbol written;
  std::string error;
  ASSERT_TRUE(sk::LoadSymbolFile((folder_ / "proj/sym/PART.1").string(), 0, written, error)) << error;
  std::vector<int> ids;
  for (const auto& port : written.GetPorts()) ids.push_back(port->GetLine()->pinId);
  EXPECT_EQ(ids, (std::vector<int>{5, 2, 1}));
  EXPECT_GT(written.GetHeader()->GetLastUsedId()->lastUsedId, 5);
}

TEST_F(SymbolExport, NamesSelectTheSymbols) {
  const auto run =
      Run({"-symbol", "proj", "-file", (kExamples / "symbols.tmp").string(), "-symbolnames", "RES", "-notimestamp"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(SymbolFiles(), std::vector<std::string>{"RES.1"});
}

// A name that is no cell (here with a blank, which the argument keeps) is
// said, and the others are written.
TEST_F(SymbolExport, NamesOfNoCellAreWarned) {
  const auto run = Run({"-symbol", "proj", "-file", (kExamples / "symbols.tmp").string(), "-symbolnames", " INV",
                        "RES", "-notimestamp"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "Warning: -symbolnames names  INV, which is no cell of library demo; nothing is written for it\n");
  EXPECT_EQ(SymbolFiles(), std::vector<std::string>{"RES.1"});
}

TEST_F(SymbolExport, WithoutTopLevelLibraryNothingIsWritten) {
  WriteDocument("none.tmp", "PART", {"A"}, "");
  const auto run = Run({"-symbol", "proj", "-file", "none.tmp"});
  EXPECT_EQ(run.exitCode, 1);
  testkit::ExpectMatchesGolden(run.err, kGoldens / "no_top_level.txt");
  EXPECT_TRUE(SymbolFiles().empty());
}

TEST_F(SymbolExport, ExampleSymbolInTheEditorsCoordinatesMatchesItsGolden) {
  const auto run = Run({"-save_symedit_symbol", "and2.1", "-file", (kExamples / "symbols.tmp").string(), "-symbolnames",
                        "AND2", "-notimestamp"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  testkit::ExpectMatchesGolden(testkit::ReadWholeFile(folder_ / "and2.1"), kGoldens / "AND2.symedit.1");
}

TEST_F(SymbolExport, OneSymbolInTheEditorsCoordinates) {
  WriteDocument("one.tmp", "unnamed", {"D(3)", "E"});
  const auto run = Run({"-save_symedit_symbol", "one.1", "-file", "one.tmp", "-notimestamp"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  sk::CSymbol written;
  std::string error;
  ASSERT_TRUE(sk::LoadSymbolFile((folder_ / "one.1").string(), 0, written, error)) << error;
  ASSERT_EQ(written.GetPorts().size(), 2u);
  const sk::P_line& second = *written.GetPorts()[1]->GetLine();
  EXPECT_EQ(second.pinId, 2);                          // the pin item's id
  EXPECT_EQ(second.boundaryY, -10);                    // y negated
  EXPECT_EQ(second.interiorX, -10);
  EXPECT_EQ(written.GetPorts()[0]->GetLabel()->GetLine()->text, "D(3)");  // brackets kept
}

// The one-symbol mode follows the name rule of the other writers: a name
// that would break the symbol's K record is refused and no file is written.
TEST_F(SymbolExport, OneSymbolOfARefusedNameWritesNothing) {
  WriteDocument("one.tmp", "BUF\n2", {"A"});
  const auto run = Run({"-save_symedit_symbol", "one.1", "-file", "one.tmp", "-symbolnames", "BUF\n2"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err,
            "cannot write symbol \"BUF\\n2\": a name holds no line break, tab or other control character\n\n");
  EXPECT_FALSE(fs::exists(folder_ / "one.1"));
}

// A symbol's name never chooses the file's folder: a name that is its own
// file name is written into the project's sym folder (a leading dot kept, so
// the file is hidden from a plain listing) and loads back under its own
// name; a name that would choose a folder is refused and nothing is written.
struct NameRow {
  const char* name;
  const char* symbol;
  const char* file;  // "" for a name refused
};

class SymbolFileNames : public SymbolExport, public ::testing::WithParamInterface<NameRow> {};

TEST_P(SymbolFileNames, StayInTheSymbolFolderAndLoadBack) {
  WriteDocument("d.tmp", GetParam().symbol, {"A"});
  const auto run = Run({"-symbol", "proj", "-file", "d.tmp", "-notimestamp"});
  if (!*GetParam().file) {
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.rfind("cannot write symbol \"" + std::string(GetParam().symbol) + "\": a name ", 0), 0u)
        << run.err;
    EXPECT_TRUE(SymbolFiles().empty());
    return;
  }
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(SymbolFiles(), std::vector<std::string>{GetParam().file});
  std::vector<std::string> top;
  for (const auto& entry : fs::directory_iterator(folder_)) top.push_back(entry.path().filename().string());
  std::sort(top.begin(), top.end());
  EXPECT_EQ(top, (std::vector<std::string>{"d.tmp", "proj"}));

  sk::CDoc loaded;
  std::string errors;
  ASSERT_TRUE(sk::LoadProject((folder_ / "proj").string(), 0, loaded, errors, true)) << errors;
  const sk::CLibrary* library = loaded.FindLibrary(loaded.GetPrimaryLibraryName());
  ASSERT_NE(library, nullptr);
  ASSERT_EQ(library->GetCells().size(), 1u);
  EXPECT_EQ(library->GetCells().front()->GetName(), fs::path(GetParam().file).stem().string());
}

const NameRow kNameRows[] = {
    {"LeadingDot", ".x", ".x.1"},
    {"ParentFolder", "../x", ""},
    {"TwoParentFolders", "../../evil", ""},
    {"AbsolutePath", "/abs/x", ""},
    {"DotDot", "..", ""},
};
INSTANTIATE_TEST_SUITE_P(SymbolExport, SymbolFileNames, ::testing::ValuesIn(kNameRows),
                         [](const ::testing::TestParamInfo<NameRow>& info) { return info.param.name; });

// Names and values are upper-cased unless -casesensitive is given; the
// single-symbol mode keeps the case of the values of a case-sensitive symbol
// (INV) and upper-cases those of an ordinary one (RES).
struct CaseRow {
  const char* name;
  std::vector<std::string> args;
  const char* file;
  std::vector<std::string> lines;
};

class CaseOfNames : public SymbolExport, public ::testing::WithParamInterface<CaseRow> {};

TEST_P(CaseOfNames, AreKeptOrUpperCased) {
  std::vector<std::string> args = GetParam().args;
  for (const char* arg : {"-file", "", "-notimestamp"}) args.push_back(arg);
  args[args.size() - 2] = (kExamples / "symbols.tmp").string();
  const auto run = Run(args);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string written = testkit::ReadWholeFile(folder_ / GetParam().file);
  for (const std::string& line : GetParam().lines) EXPECT_NE(written.find("\r\n" + line + "\r\n"), std::string::npos) << line;
}

const CaseRow kCaseRows[] = {
    {"SymbolMode", {"-symbol", "proj"}, "proj/sym/INV.1", {"U 0 0 10 0 1 0 VALUE=74HC04"}},
    {"SymbolModeCaseSensitive", {"-symbol", "proj", "-casesensitive"}, "proj/sym/INV.1",
     {"U 0 0 10 0 1 0 Value=74hc04"}},
    {"SingleCaseSensitiveSymbol", {"-save_symedit_symbol", "inv.1", "-symbolnames", "INV"}, "inv.1",
     {"U 0 -20 10 0 1 0 VALUE=74hc04"}},
    {"SingleCaseSensitiveSymbolCaseSensitive",
     {"-save_symedit_symbol", "inv.1", "-symbolnames", "INV", "-casesensitive"}, "inv.1",
     {"U 0 -20 10 0 1 0 Value=74hc04"}},
    {"SingleOrdinarySymbol", {"-save_symedit_symbol", "res.1", "-symbolnames", "RES"}, "res.1",
     {"U 762000 -457200 254000 0 5 2 VALUE=10K"}},
    {"SingleOrdinarySymbolCaseSensitive", {"-save_symedit_symbol", "res.1", "-symbolnames", "RES", "-casesensitive"},
     "res.1", {"U 762000 -457200 254000 0 5 2 VALUE=10k"}},
};
INSTANTIATE_TEST_SUITE_P(SymbolExport, CaseOfNames, ::testing::ValuesIn(kCaseRows),
                         [](const ::testing::TestParamInfo<CaseRow>& info) { return info.param.name; });


// The symbol mode of a document with sheets, run again over its own files,
// writes the same bytes: the "i" record keeps the value of the first run
// (the run's count was lower once the old pin ids were kept, so every
// symbol file was rewritten and backed up once more).
TEST_F(SymbolExport, SecondRunOverItsOwnFilesWritesTheSameBytes) {
  const testkit::ScopedEnv epoch("SOURCE_DATE_EPOCH", "1700000000");
  ASSERT_EQ(Run({"-symbol", "proj", "-file", (kExamples / "design.tmp").string()}).exitCode, 0);
  std::map<std::string, std::string> first;
  for (const std::string& name : SymbolFiles())
    if (name != "bac") first[name] = Written(name);
  ASSERT_FALSE(first.empty());
  const auto run = Run({"-symbol", "proj", "-file", (kExamples / "design.tmp").string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const auto& [name, text] : first) EXPECT_EQ(Written(name), text) << name;
}

}  // namespace
