// The symexport program: switch errors, usage, version and the exit codes of
// runs that stop before or at their first file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "app/hkp_stream.h"
#include "app/parts_file.h"
#include "edif/tempfile.h"
#include "port/command_line.h"
#include "testkit/test_files.h"

namespace {

namespace fs = std::filesystem;

class Program : public testkit::InWorkFolder {
 protected:
  testkit::ProgramRun Run(std::vector<std::string> args) {
    args.insert(args.begin(), testkit::ProgramPath("symexport"));
    return testkit::RunProgram(args, folder_);
  }

  // The usage, as the golden text of an unknown switch holds it.
  static std::string Usage() {
    const std::string golden = testkit::ReadWholeFile(fs::path(SKEDRA_TEST_DATA) / "program/unknown_switch.txt");
    return golden.substr(golden.find("Usage:"));
  }
};

TEST_F(Program, UnknownSwitchPrintsItAndTheUsage) {
  const auto run = Run({"-bogus", "-file", "t"});
  EXPECT_EQ(run.exitCode, 1);
  testkit::ExpectMatchesGolden(run.out, fs::path(SKEDRA_TEST_DATA) / "program/unknown_switch.txt");
  EXPECT_EQ(run.err, "");
}

TEST_F(Program, VersionAndNothingToDo) {
  auto run = Run({});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, Usage());
  EXPECT_EQ(run.err, "");
  run = Run({"-version"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "Symbol Editor 7.9\n");
  run = Run({"-export", "p", "-file", "t", "-VERSION"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "Symbol Editor 7.9\n");
  EXPECT_FALSE(fs::exists(folder_ / "p"));
}

TEST_F(Program, HelpAndVersionOnStandardOutput) {
  auto run = Run({"--help"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, Usage());
  run = Run({"-export", "p", "--version"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, port::VersionText("symexport"));
  EXPECT_FALSE(fs::exists(folder_ / "p"));
}

TEST_F(Program, MissingValueOrFileSwitch) {
  auto run = Run({"-file"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "\r\n" + Usage());
  run = Run({"-export", "p"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "Missing switch: -file\r\n\r\n" + Usage());
  EXPECT_EQ(run.err, "");
}

struct StopRow {
  const char* name;
  std::vector<std::string> args;
  // The whole standard error when set; otherwise only that there is one.
  bool usageOnError;
};

// The export modes stop at an unreadable temporary file before anything is
// written (the parser's message on standard error); the import modes reach
// their translation and, when it fails, write no temporary file.
const StopRow kStopRows[] = {
    {"ExportOfMissingFile", {"-export", "out", "-file", "missing.tmp"}, true},
    {"ExportOfBadFile", {"-export", "out", "-file", "bad.tmp"}, true},
    {"SymbolOfMissingFile", {"-symbol", "out", "-file", "missing.tmp"}, true},
    {"SymbolOfBadFile", {"-symbol", "out", "-file", "bad.tmp"}, true},
    {"SaveSymbolOfMissingFile", {"-save_symedit_symbol", "out", "-file", "missing.tmp"}, true},
    {"LoadSymbol", {"-load_symedit_symbol", "x.1", "-file", "out"}, false},
    {"ImportLibrary", {"-import", "lib/sym.lib", "-file", "out"}, false},
    {"ImportProject", {"-import", "proj", "-file", "out"}, false},
    {"Update", {"-update", "proj", "-file", "out"}, false},
};

class ProgramStops : public Program, public ::testing::WithParamInterface<StopRow> {};

TEST_P(ProgramStops, WithExitOneAndNoOutputFile) {
  testkit::WriteWholeFile(folder_ / "bad.tmp", "not a document\n");
  const auto run = Run(GetParam().args);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  if (GetParam().usageOnError) {
    // The reader's reason, naming the file, then a blank line and the usage.
    const std::string& file = GetParam().args.back();
    EXPECT_EQ(run.err.compare(0, file.size() + 1, file + ":"), 0) << run.err;
    const std::string tail = "\n\r\n" + Usage();
    ASSERT_GT(run.err.size(), tail.size());
    EXPECT_EQ(run.err.substr(run.err.size() - tail.size()), tail);
    EXPECT_EQ(run.err.find('\n'), run.err.size() - tail.size()) << run.err;
  } else {
    EXPECT_NE(run.err, "");
  }
  EXPECT_FALSE(fs::exists(folder_ / "out"));
}

INSTANTIATE_TEST_SUITE_P(Rows, ProgramStops, ::testing::ValuesIn(kStopRows),
                         [](const ::testing::TestParamInfo<StopRow>& info) { return info.param.name; });

// The text of a scrambled file, descrambled here by its header and key alone.
std::string Descramble(const std::string& bytes) {
  if (bytes.size() < 5 || bytes.compare(0, 4, std::string("\x05\x06\x13\x00", 4)) != 0) return "<no header>";
  const std::size_t length = static_cast<unsigned char>(bytes[4]);
  if (length < 5 || length > 29 || bytes.size() < 5 + length) return "<bad key length>";
  std::string text;
  for (std::size_t i = 5 + length; i < bytes.size(); ++i) {
    const auto key = static_cast<unsigned char>(bytes[5 + (i - 5 - length) % length]);
    if (key == 255) return "<bad key byte>";
    text += static_cast<char>(bytes[i] ^ key);
  }
  return text;
}

TEST_F(Program, HkpcatPrintsTheText) {
  {
    pfdexp::ofhkpstream out((folder_ / "a.hkp").string());
    out << "line one\nline two\n";
  }
  testkit::WriteWholeFile(folder_ / "plain.txt", "as it is\n");
  auto run = testkit::RunProgram({testkit::ProgramPath("hkpcat"), "a.hkp"}, folder_);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "line one\nline two\n");
  run = testkit::RunProgram({testkit::ProgramPath("hkpcat"), "plain.txt"}, folder_);
  EXPECT_EQ(run.out, "as it is\n");
  run = testkit::RunProgram({testkit::ProgramPath("hkpcat"), "missing"}, folder_);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "hkpcat: cannot open missing\n");
}

struct PartsRunRow {
  const char* name;
  const char* example;  // in examples/symexport
  bool swapGroups;
};

const PartsRunRow kPartsRunRows[] = {
    {"DemoSymbols", "symbols.tmp", false},
    {"PcbBank", "parts.tmp", false},
    {"PcbBankWithSwapGroups", "parts.tmp", true},
};

class PartsRun : public Program, public ::testing::WithParamInterface<PartsRunRow> {
 protected:
  fs::path Example() const { return fs::path(SKEDRA_SOURCE_DIR) / "examples/symexport" / GetParam().example; }
  fs::path Golden() const { return fs::path(SKEDRA_TEST_DATA) / "program" / (std::string(GetParam().name) + ".hkp.txt"); }
};

// The text the symbol mode writes for the example, as the writer gives it.
TEST_P(PartsRun, TextOfTheExample) {
  edif::CEdifDocument document;
  std::string error;
  ASSERT_TRUE(edif::readTempFile(document, Example().string(), error)) << error;
  PartsFileOptions options;
  options.swapGroups = GetParam().swapGroups;
  std::ostringstream text;
  WritePartsText(text, document, options);
  testkit::ExpectMatchesGolden(text.str(), Golden());
}

// The symbol mode with -hkp writes that text scrambled.
TEST_P(PartsRun, SymbolModeWritesTheScrambledFile) {
  fs::create_directories(folder_ / "project/sym");  // the symbol files go into the primary library's folder
  std::vector<std::string> args = {"-symbol", "project", "-file", Example().string(), "-hkp", "parts.hkp",
                                   "-notimestamp"};
  if (GetParam().swapGroups) args.push_back("-swapgroups");
  const auto run = Run(args);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string text = Descramble(testkit::ReadWholeFile(folder_ / "parts.hkp"));
  EXPECT_EQ(text, testkit::ReadWholeFile(Golden()));
  const auto cat = testkit::RunProgram({testkit::ProgramPath("hkpcat"), "parts.hkp"}, folder_);
  EXPECT_EQ(cat.out, text);
}

INSTANTIATE_TEST_SUITE_P(Rows, PartsRun, ::testing::ValuesIn(kPartsRunRows),
                         [](const ::testing::TestParamInfo<PartsRunRow>& info) { return info.param.name; });

// The export mode's symbol references name the partition of the project's
// primary library line; -partition when the line names none.
struct ExportPartitionRow {
  const char* name;
  const char* libraryLine;
  const char* partition;
};

const ExportPartitionRow kExportPartitionRows[] = {
    {"OfThePrimaryLibraryLine", "DIR [P] .. (demo)", "demo"},
    {"OfTheSwitch", "DIR [P] ..", "SW"},
};

class ExportPartition : public Program, public ::testing::WithParamInterface<ExportPartitionRow> {};

TEST_P(ExportPartition, NamesTheSymbolReferences) {
  fs::copy(fs::path(SKEDRA_SOURCE_DIR) / "examples/symexport/proj", folder_ / "proj", fs::copy_options::recursive);
  testkit::WriteWholeFile(folder_ / "proj/settings/libs.ini", std::string(GetParam().libraryLine) + "\n");
  const auto run = Run({"-export", "proj", "-file", (fs::path(SKEDRA_SOURCE_DIR) / "examples/symexport/parts.tmp").string(),
                        "-hkp", "parts.hkp", "-notimestamp", "-partition", "SW"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string text = Descramble(testkit::ReadWholeFile(folder_ / "parts.hkp"));
  EXPECT_NE(text.find(" ..Symbol \"" + std::string(GetParam().partition) + ":BANK1\"\n"), std::string::npos)
      << text;
}

INSTANTIATE_TEST_SUITE_P(Rows, ExportPartition, ::testing::ValuesIn(kExportPartitionRows),
                         [](const ::testing::TestParamInfo<ExportPartitionRow>& info) { return info.param.name; });

// A project whose settings name no primary library, or one whose folder is
// missing, is refused by the loaders: the export fails as they do, before
// anything is written (it wrote into the project's own sym, which the next
// update then refused).
TEST_F(Program, ExportWithoutPrimaryLibraryFailsAsTheLoadersDo) {
  fs::copy(fs::path(SKEDRA_SOURCE_DIR) / "examples/symexport/proj", folder_ / "proj", fs::copy_options::recursive);
  for (const char* lines : {"DIR [X] .. (other)\n", "DIR [P] ../../mylib (demo)\nDIR [X] .. (other)\n"}) {
    testkit::WriteWholeFile(folder_ / "proj/settings/libs.ini", lines);
    const auto run = Run({"-export", "proj", "-file", (fs::path(SKEDRA_SOURCE_DIR) / "examples/symexport/parts.tmp").string(),
                          "-hkp", "parts.hkp", "-notimestamp"});
    EXPECT_EQ(run.exitCode, 1) << lines;
    EXPECT_EQ(run.err, "Error loading project proj settings file\nCannot find project primary library\n\n") << lines;
    EXPECT_FALSE(fs::exists(folder_ / "parts.hkp"));
    EXPECT_FALSE(fs::exists(folder_ / "proj/sch"));
    EXPECT_EQ(testkit::ReadWholeFile(folder_ / "proj/sym/README"),
              testkit::ReadWholeFile(fs::path(SKEDRA_SOURCE_DIR) / "examples/symexport/proj/sym/README"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "proj/sym"), fs::directory_iterator()), 1);
  }
}

// A parts file whose target is refused (a FIFO, a folder, a read-only
// file; each refused for root too) ends the run with "Cannot write <path>"
// and the reason, and leaves the target as it was.
struct RefusedPartsTarget {
  const char* name;
  void (*make)(const fs::path& target);
  const char* reason;
};

class RefusedPartsFile : public Program, public ::testing::WithParamInterface<RefusedPartsTarget> {};

TEST_P(RefusedPartsFile, IsSaidWithTheReason) {
  fs::copy(fs::path(SKEDRA_SOURCE_DIR) / "examples/symexport/proj", folder_ / "proj", fs::copy_options::recursive);
  GetParam().make(folder_ / "parts.hkp");
  const auto before = fs::symlink_status(folder_ / "parts.hkp").type();
  const auto run = Run({"-symbol", "proj", "-file",
                        (fs::path(SKEDRA_SOURCE_DIR) / "examples/symexport/parts.tmp").string(), "-hkp", "parts.hkp",
                        "-notimestamp"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "Cannot write parts.hkp: " + std::string(GetParam().reason) + "\n");
  EXPECT_EQ(fs::symlink_status(folder_ / "parts.hkp").type(), before);
  if (before == fs::file_type::regular) {
    EXPECT_EQ(testkit::ReadWholeFile(folder_ / "parts.hkp"), "old\n");
  }
}

const RefusedPartsTarget kRefusedPartsTargets[] = {
    {"Fifo", [](const fs::path& target) { ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0); }, "not a regular file"},
    {"Folder", [](const fs::path& target) { fs::create_directory(target); }, "not a regular file"},
    {"ReadOnlyFile",
     [](const fs::path& target) {
       testkit::WriteWholeFile(target, "old\n");
       fs::permissions(target, fs::perms::owner_read);
     },
     "read-only file"},
};

INSTANTIATE_TEST_SUITE_P(Rows, RefusedPartsFile, ::testing::ValuesIn(kRefusedPartsTargets),
                         [](const ::testing::TestParamInfo<RefusedPartsTarget>& info) { return info.param.name; });

}  // namespace
