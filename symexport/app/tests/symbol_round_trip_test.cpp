// Symbols exported, imported and exported again come back byte for byte:
// the example library through the project import and through a megafile
// library of its files, and one symbol through the single-symbol modes. The
// first way through the import changes a symbol once (the lines the import
// adds or names anew); from then on it stays as it is. The example holds
// ordinary symbols and a high-resolution one, so both scales are crossed.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "edif/tempfile.h"
#include "testkit/test_files.h"

namespace {

namespace fs = std::filesystem;

const fs::path kExamples = fs::path(SKEDRA_SOURCE_DIR) / "examples/symexport";

using SymbolFiles = std::map<std::string, std::string>;

// The text without the block date and the lines that begin with one of the
// given prefixes.
std::string WithoutLines(const std::string& text, std::initializer_list<const char*> prefixes = {}) {
  std::istringstream in(text);
  std::string kept;
  for (std::string line; std::getline(in, line);) {
    bool drop = line.find("$$INTERNAL___BLKDATE=") != std::string::npos;
    for (const char* prefix : prefixes) drop = drop || line.rfind(prefix, 0) == 0;
    if (!drop) kept += line + "\n";
  }
  return kept;
}

class SymbolRoundTrip : public testkit::InWorkFolder {
 protected:
  testkit::ProgramRun Run(std::vector<std::string> args) {
    args.insert(args.begin(), testkit::ProgramPath("symexport"));
    return testkit::RunProgram(args, folder_);
  }

  void Expect(const testkit::ProgramRun& run) {
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
  }

  // A copy of the example project, its symbols exported from the example.
  void ExportExample(const std::string& project) {
    fs::copy(kExamples / "proj", folder_ / project, fs::copy_options::recursive);
    Expect(Run({"-symbol", project, "-file", (kExamples / "symbols.tmp").string(), "-notimestamp"}));
  }

  SymbolFiles Files(const std::string& project) const {
    SymbolFiles files;
    for (const auto& entry : fs::directory_iterator(folder_ / project / "sym"))
      if (entry.is_regular_file() && entry.path().filename() != "README")  // not the backups' folder
        files[entry.path().filename().string()] = testkit::ReadWholeFile(entry.path());
    return files;
  }

  // The editor marks the symbols of its project; a document made by the
  // import carries no mark, so the test marks every symbol.
  void Mark(const std::string& file) {
    edif::CEdifDocument document;
    std::string error;
    ASSERT_TRUE(edif::readTempFile(document, (folder_ / file).string(), error)) << error;
    for (edif::CSymbol* symbol : edif::get_symbols(document))
      symbol->GetAttributes().insertAttribute(edif::CAttribute("PFD_LOCAL_SYMBOL", "1", 1, 0, false, 0));
    ASSERT_TRUE(edif::writeTempFile(document, (folder_ / file).string(), false, error)) << error;
  }

  // A megafile library of the project's symbol files: sym.lib holds them one
  // after the other, sym.tbl their names and offsets.
  std::string Megafile(const std::string& project) {
    const fs::path library = folder_ / "library";
    fs::remove_all(library);
    fs::create_directories(library);
    std::string body;
    std::string index;
    for (const auto& [name, text] : Files(project)) {
      index += name + " " + std::to_string(body.size()) + std::string(1, '\0');
      body += text;
    }
    testkit::WriteWholeFile(library / "sym.lib", body);
    testkit::WriteWholeFile(library / "sym.tbl", index);
    return "library/sym.lib";
  }

  // Import from `source` (a project or a megafile), mark, export into the project.
  void Pass(const std::string& source, const std::string& project) {
    Expect(Run({"-import", source, "-file", "pass.tmp"}));
    Mark("pass.tmp");
    Expect(Run({"-symbol", project, "-file", "pass.tmp", "-notimestamp"}));
  }
};

class LibraryRoundTrip : public SymbolRoundTrip, public ::testing::WithParamInterface<bool> {
 protected:
  std::string Source() { return GetParam() ? Megafile("proj") : "proj"; }
};

TEST_P(LibraryRoundTrip, ComesBackByteForByte) {
  ExportExample("proj");
  const SymbolFiles exported = Files("proj");
  Pass(Source(), "proj");
  const SymbolFiles once = Files("proj");
  ASSERT_EQ(once.size(), 3u);
  // The first way adds the block date of the import, nothing else.
  for (const auto& [name, text] : once) {
    EXPECT_NE(text.find("$$INTERNAL___BLKDATE=-\r\n"), std::string::npos) << name;
    EXPECT_EQ(WithoutLines(text), exported.at(name)) << name;
  }

  Pass(Source(), "proj");
  EXPECT_EQ(Files("proj"), once);
  // Into a project without the files the ids are numbered the same way.
  fs::copy(kExamples / "proj", folder_ / "fresh", fs::copy_options::recursive);
  Expect(Run({"-symbol", "fresh", "-file", "pass.tmp", "-notimestamp"}));
  EXPECT_EQ(Files("fresh"), once);
}

INSTANTIATE_TEST_SUITE_P(SymbolRoundTrip, LibraryRoundTrip, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "MegafileLibrary" : "ProjectFolder";
                         });

class OneSymbolRoundTrip : public SymbolRoundTrip, public ::testing::WithParamInterface<const char*> {};

TEST_P(OneSymbolRoundTrip, ComesBackByteForByte) {
  const std::string name = GetParam();
  const std::string file = name + ".1";
  for (const char* step : {"a", "b", "c"}) fs::create_directory(folder_ / step);
  Expect(Run({"-save_symedit_symbol", "a/" + file, "-file", (kExamples / "symbols.tmp").string(), "-symbolnames",
              name, "-notimestamp"}));
  for (const auto& [from, to] : {std::pair{"a", "b"}, std::pair{"b", "c"}}) {
    Expect(Run({"-load_symedit_symbol", std::string(from) + "/" + file, "-file", "one.tmp"}));
    Expect(Run({"-save_symedit_symbol", std::string(to) + "/" + file, "-file", "one.tmp", "-symbolnames", file,
                "-notimestamp"}));
  }
  const std::string first = testkit::ReadWholeFile(folder_ / "a" / file);
  const std::string once = testkit::ReadWholeFile(folder_ / "b" / file);
  EXPECT_EQ(testkit::ReadWholeFile(folder_ / "c" / file), once);
  // The first way names the symbol after its file (K), counts the ids of
  // that symbol alone (i) and adds the block date; the rest, coordinates
  // included, is kept.
  EXPECT_NE(once.find("K 1234567891 " + file + "\r\n"), std::string::npos);
  EXPECT_NE(once.find("$$INTERNAL___BLKDATE=-\r\n"), std::string::npos);
  const auto rest = [](const std::string& text) { return WithoutLines(text, {"K ", "i "}); };
  EXPECT_EQ(rest(once), rest(first));
}

INSTANTIATE_TEST_SUITE_P(SymbolRoundTrip, OneSymbolRoundTrip, ::testing::Values("AND2", "INV", "RES"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
