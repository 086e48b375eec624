/*
 * Tests the reader of the mapping configuration file through small files written to a work folder.
 * The parser does its reading in the constructor, so the tests capture stderr around the
 * construction and then ask for the error count and apply the timescale. A table of texts covers
 * the statement syntax and its messages; single tests cover an empty name, files that cannot be
 * opened and the lookup of the name.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "hdl/config_file.h"
#include "testkit/test_files.h"

namespace {

using verinet::CVeriogQRTVConfigFileParser;

class ConfigFile : public testkit::InWorkFolder {};

// One file text with what the parser is expected to print, count and deliver for it.
struct ConfigRow {
  const char* label;
  std::string text;
  int errors;
  std::string timescale;  // after ApplyTimescale of "1ns/1ns"
  std::string stderrText;
};

class ConfigFileRows : public ConfigFile, public ::testing::WithParamInterface<ConfigRow> {};

TEST_P(ConfigFileRows, ReadsStatements) {
  testkit::WriteWholeFile("map.cfg", GetParam().text);
  ::testing::internal::CaptureStderr();
  const CVeriogQRTVConfigFileParser parser("map.cfg");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), GetParam().stderrText);
  EXPECT_EQ(parser.GetErrorCount(), GetParam().errors);
  // A starting value that stays when the file has no valid timescale, so rows with errors expect
  // it back.
  std::string timescale = "1ns/1ns";
  parser.ApplyTimescale(timescale);
  EXPECT_EQ(timescale, GetParam().timescale);
}

// Rows add the number and the message. Defined before the table, since the table's initialisation
// uses it.
const std::string kPrefix = "Error parsing configuration file map.cfg(";

// The number in a message counts statements, not lines: "bogus" stands on the fifth line but is
// statement 2, as blank and comment lines are skipped. A comment is recognised only at the first
// slash of a line, so the slash in "1ns/10ps" makes the later "// note" part of the value, while
// after "1ps" the note is cut.
const ConfigRow kConfigRows[] = {
    {"Example", "// Verilog mapping\ntimescale : 1ns/10ps\ninclude : lib.v\n", 0, "1ns/10ps", ""},
    {"TimescaleAlone", "timescale\n", 1, "1ns/1ns", kPrefix + "1): timescale needs 1 parameter but 0 given\n"},
    {"CapitalIsUnknown", "Timescale : 1ps/1ps\n", 1, "1ns/1ns", kPrefix + "1): unknown keyword Timescale\n"},
    {"SupplyWithThreeFields", "supply : a : b : c\n", 1, "1ns/1ns", kPrefix + "1): supply needs 2 parameters but 3 given\n"},
    {"LaterTimescaleWins", "timescale:1ps/1ps\ntimescale : 10ns/1ns\n", 0, "10ns/1ns", ""},
    {"OnlyComments", "// one\n\n   \t\n// two\n", 0, "1ns/1ns", ""},
    {"CommentOnlyAtTheFirstSlash", "timescale : 1ns/10ps // note\n", 0, "1ns/10ps // note", ""},
    {"CommentAfterKeyword", "timescale : 1ps // note\n", 0, "1ps", ""},
    {"StatementsCountedWithoutBlankLines", "\n// c\ninclude : a\n\nbogus\ninitparam:a:b:c:d:e\n", 1, "1ns/1ns",
     kPrefix + "2): unknown keyword bogus\n"},
    {"EmptyLastFieldCounts", "include : \npropagate:a:b:\n", 0, "1ns/1ns", ""},
    {"CrLfAndVerticalTab", "\vtimescale : 1us/1ns\v\r\n", 0, "1us/1ns", ""},
    {"EmptyKeyword", ": x\n", 1, "1ns/1ns", kPrefix + "1): unknown keyword \n"},
};

// The labels become test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Statements, ConfigFileRows, ::testing::ValuesIn(kConfigRows),
                         [](const ::testing::TestParamInfo<ConfigRow>& info) { return std::string(info.param.label); });

// No name means no configuration file: neither a message nor an error is expected.
TEST_F(ConfigFile, EmptyNameReadsNothing) {
  ::testing::internal::CaptureStderr();
  const CVeriogQRTVConfigFileParser parser("");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(parser.GetErrorCount(), 0);
}

TEST_F(ConfigFile, AFileThatCannotBeOpenedIsOneError) {
  std::filesystem::create_directory("folder.cfg");
  // Opening a FIFO for reading normally blocks until a writer comes, so a plain open would hang
  // the test here.
  ASSERT_EQ(::mkfifo("fifo.cfg", 0600), 0);  // answered at once, not waited on
  for (const char* name : {"missing.cfg", "folder.cfg", "fifo.cfg"}) {
    ::testing::internal::CaptureStderr();
    const CVeriogQRTVConfigFileParser parser(name);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              std::string("Error: cannot open configuration file ") + name + "\n");
    EXPECT_EQ(parser.GetErrorCount(), 1);
  }
}

TEST_F(ConfigFile, NamesWithBackslashesOrAnotherCaseAreFound) {
  testkit::WriteWholeFile("cfg/Map.CFG", "timescale : 1ps/1ps\n");
  // Both the separator and the case differ from the file on disk, "cfg/Map.CFG".
  const CVeriogQRTVConfigFileParser parser("cfg\\map.cfg");
  EXPECT_EQ(parser.GetErrorCount(), 0);
  std::string timescale;
  parser.ApplyTimescale(timescale);
  EXPECT_EQ(timescale, "1ps/1ps");
}

}  // namespace
