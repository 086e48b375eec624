// The choice of the mode, the settings of a run and the partition of a project.
#include "app/exporter.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/export_config.h"
#include "app/switches.h"
#include "testkit/test_files.h"

namespace {

namespace fs = std::filesystem;

// An argument vector that owns its texts.
class Argv {
 public:
  explicit Argv(std::vector<std::string> args) : args_(std::move(args)) {
    // The parser expects the program name in front. It has to go in before the pointers are taken,
    // because inserting moves the texts.
    args_.insert(args_.begin(), "symexport");
    for (const std::string& arg : args_) pointers_.push_back(arg.c_str());
  }
  int size() const { return static_cast<int>(pointers_.size()); }
  // Valid only as long as this object lives, so the tests keep it in a named variable.
  const char* const* data() const { return pointers_.data(); }

 private:
  std::vector<std::string> args_;
  // Points into the texts of args_, which must not change once the constructor is done.
  std::vector<const char*> pointers_;
};

struct ModeRow {
  // Becomes part of the test's name, so it has to be unique and made of letters and digits.
  const char* name;
  std::vector<std::string> args;
  ExporterMode mode;
};

// Rows with two mode switches fix their precedence, and the position on the command line does not
// decide: LoadSymbolBeforeImport gives -import first and still expects the load mode. The import
// rows fix that letter case and blanks do not matter and that only the last path part is compared.
const ModeRow kModeRows[] = {
    {"ExportBeforeSymbol", {"-symbol", "s", "-export", "p", "-file", "t"}, ExporterMode::kExport},
    {"SymbolBeforeSaveSymbol", {"-save_symedit_symbol", "o", "-symbol", "s"}, ExporterMode::kSymbol},
    {"SaveSymbol", {"-save_symedit_symbol", "o", "-load_symedit_symbol", "l"}, ExporterMode::kSaveSymeditSymbol},
    {"LoadSymbolBeforeImport", {"-import", "x", "-load_symedit_symbol", "l"}, ExporterMode::kLoadSymeditSymbol},
    {"ImportOfUpperCaseLibCfg", {"-import", "x/LIB.CFG"}, ExporterMode::kImportLibrary},
    {"ImportOfSymLib", {"-import", "x/sym.lib", "-update", "u"}, ExporterMode::kImportLibrary},
    {"ImportOfLibraryWithBlank", {"-import", "a b/Sym.Lib"}, ExporterMode::kImportLibrary},
    {"ImportOfOtherLib", {"-import", "x.lib"}, ExporterMode::kImportSchematic},
    {"ImportBelowAFolderNamedLibCfg", {"-import", "lib.cfg/x"}, ExporterMode::kImportSchematic},
    {"UpdateAlone", {"-update", "u"}, ExporterMode::kUpdate},
    {"NoModeSwitch", {"-file", "t", "-hkp", "h", "-casesensitive"}, ExporterMode::kNone},
};

class ModeSelection : public ::testing::TestWithParam<ModeRow> {};

TEST_P(ModeSelection, FirstGivenModeInOrder) {
  CCommandLineOptions options;
  std::string message;
  const Argv argv(GetParam().args);
  // An ASSERT, because the mode of a failed parse would say nothing about the precedence.
  ASSERT_TRUE(options.Parse(argv.size(), argv.data(), message));
  EXPECT_EQ(SelectMode(options), GetParam().mode);
}

INSTANTIATE_TEST_SUITE_P(Rows, ModeSelection, ::testing::ValuesIn(kModeRows),
                         [](const ::testing::TestParamInfo<ModeRow>& info) { return info.param.name; });

TEST(Settings, SetReplacesEveryFlagOfTheOneInstance) {
  sk::CExportConfig& config = sk::CExportConfig::Instance();
  EXPECT_EQ(&config, &sk::CExportConfig::Instance());
  // All flags start true, so the next call has to clear two and keep one. A Set that only switched
  // flags on would fail here.
  config.Set(true, true, true);
  config.Set(false, true, false);
  EXPECT_FALSE(config.IsCaseSensitive());
  EXPECT_TRUE(config.IsExtStyles());
  EXPECT_FALSE(config.IsSaveSymeditSymbol());

  sk::CImportConfig& import = sk::CImportConfig::Instance();
  EXPECT_EQ(&import, &sk::CImportConfig::Instance());
  import.Set(true);
  EXPECT_TRUE(import.IsLoadSymeditSymbol());
  import.Set(false);
  EXPECT_FALSE(import.IsLoadSymeditSymbol());
}

class ExporterRun : public testkit::InWorkFolder {};

// The flags follow the switches, whichever mode runs (here the symbol mode,
// which stops at the missing temporary file).
TEST_F(ExporterRun, SettingsFollowTheSwitchesNotTheMode) {
  // Each flag starts opposite to what the switches below ask for, so a value left by an earlier
  // test cannot make the checks pass.
  sk::CExportConfig::Instance().Set(true, false, false);
  sk::CImportConfig::Instance().Set(false);
  const Argv argv({"-symbol", "lib", "-save_symedit_symbol", "o", "-load_symedit_symbol", "l", "-extstyles",
                          "-file", "missing.tmp"});
  // The run fails, yet the flags below must have changed, so they have to be set before the mode
  // does its work.
  EXPECT_EQ(RunExporter(argv.size(), argv.data()), kExitFailure);
  EXPECT_FALSE(sk::CExportConfig::Instance().IsCaseSensitive());
  EXPECT_TRUE(sk::CExportConfig::Instance().IsExtStyles());
  EXPECT_TRUE(sk::CExportConfig::Instance().IsSaveSymeditSymbol());
  EXPECT_TRUE(sk::CImportConfig::Instance().IsLoadSymeditSymbol());
  // The failed run must not leave the output library behind.
  EXPECT_FALSE(fs::exists("lib"));
}

TEST_F(ExporterRun, VersionSetsNothing) {
  // Starts false, so the flag would show if -casesensitive were applied despite -version.
  sk::CExportConfig::Instance().Set(false, false, false);
  const Argv argv({"-version", "-casesensitive"});
  EXPECT_EQ(RunExporter(argv.size(), argv.data()), kExitSuccess);
  EXPECT_FALSE(sk::CExportConfig::Instance().IsCaseSensitive());
  EXPECT_EQ(VersionBanner(), "Symbol Editor 7.9");
}

TEST_F(ExporterRun, PartitionOfTheProject) {
  // The three projects have a [P] line with a partition name, a [P] line without one, and no [P]
  // line.
  testkit::WriteWholeFile("named/draw.ini", "DIR [P] . (PARTS)\n");
  testkit::WriteWholeFile("unnamed/draw.ini", "DIR [P] .\n");
  testkit::WriteWholeFile("noprimary/draw.ini", "DIR [E] ../named (LIB)\n");
  EXPECT_EQ(PrimaryLibraryPartition("named"), "PARTS");
  // A [P] line without a name gives an empty partition. The folder name stands in only where there
  // is no [P] line or no draw.ini, as in the next checks.
  EXPECT_EQ(PrimaryLibraryPartition("unnamed"), "");
  EXPECT_EQ(PrimaryLibraryPartition((fs::current_path() / "noprimary").string()), "noprimary");
  EXPECT_EQ(PrimaryLibraryPartition("missing/proj"), "proj");
  // A closing slash leaves no last name in the path, and the result is then a dot.
  EXPECT_EQ(PrimaryLibraryPartition("missing/proj/"), ".");

  EXPECT_EQ(ExportPartition("named", "SWITCH"), "PARTS");
  // The partition from the switch is used only when the project gives an empty one. For
  // "missing/proj" the folder name already fills it, so the switch loses.
  EXPECT_EQ(ExportPartition("unnamed", "SWITCH"), "SWITCH");
  EXPECT_EQ(ExportPartition("missing/proj", "SWITCH"), "proj");
}

}  // namespace
