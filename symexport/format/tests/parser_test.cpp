/*
 * Checks how text becomes records: sorting lines by kind, joining continuation lines, reading
 * fields and wording errors with the right line number. Check runs a whole text through
 * CheckLineFile and gives "OK" or the message, which the table of bad inputs compares with its
 * expected text. The other tests step a CLineParser by hand, where each Parse call must name the
 * type of the record that comes next. The last tests run the skcheck program on real files and
 * compare its exit code and output.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>

#include "sk/errors.h"
#include "sk/line_reader.h"
#include "sk/parser.h"
#include "testkit/test_files.h"

namespace {

using namespace sk;

std::string Check(const std::string& text) {
  std::istringstream in(text);
  std::string message;
  return CheckLineFile(in, "f.sym", message) ? "OK" : message;
}

// Builds the three-line text of a syntax error: the file, the complaint with its line, and the
// record as it was read with its continuations joined.
std::string Syntax(const std::string& message, int line, const std::string& text) {
  return "syntax error in file f.sym\n" + message + " at line " + std::to_string(line) + "\nwhile parsing " + text;
}

// A bad input file and the full message it must give. The name ends up in the test's name.
struct BadRow {
  const char* name;
  std::string file;
  std::string message;
};

// What follows a NUL byte is never read.
TEST(LineInput, NulEndsTheInputAfterTheEndRecord) {
  // The NUL is added as a string of length one because a literal would end at it. Here it stands
  // after the E record and does no harm, whereas the NulEndsTheInput row has it before E and
  // fails.
  EXPECT_EQ(Check("V 1\r\nE \r\n" + std::string(1, '\0') + "garbage\r\n"), "OK");
}

class BadInput : public ::testing::TestWithParam<BadRow> {};

TEST_P(BadInput, FailsWithTheSystemsText) { EXPECT_EQ(Check(GetParam().file), GetParam().message); }

// Defined ahead of the table because the rows copy it while they are initialized.
const std::string kMissingE = "missing E line at the end of f.sym";

const BadRow kBad[] = {
    {"EmptyFile", "", kMissingE},
    {"OnlyEmptyLines", "\r\n\r\n\n", kMissingE},
    {"NoEAtTheEnd", "V 1\r\nK 1 x\r\n", kMissingE},
    {"CtrlZEndsTheInput", "V 1\r\n\x1a\r\nE \r\n", kMissingE},
    {"NulEndsTheInput", "V 1\r\n" + std::string(1, '\0') + "E \r\n", kMissingE},
    {"NulOnlyAsFromADevice", std::string(4096, '\0'), kMissingE},
    {"UnknownLineOneBlank", "V 1\r\n \r\nE \r\n", "unknown line  "},
    {"UnknownLineTwoBlanks", "V 1\r\n  \r\nE \r\n", "unknown line   "},
    {"UnknownLineNoTag", "V 1\r\nhello\r\nE \r\n", "unknown line hello"},
    {"LongUnknownLineIsCut", "V 1\r\n" + std::string(1000, 'h') + "\r\nE \r\n",
     "unknown line " + std::string(200, 'h') + "... (cut; the line has 1000 characters)"},
    {"LongBadRecordIsCut", "T 1 2 3 8 1 " + std::string(300, 't') + "\r\nE \r\n",
     Syntax("wrong orientation", 1, "T 1 2 3 8 1 " + std::string(188, 't') + "... (cut; the line has 312 characters)")},
    {"ContinuationAfterNet", "N 1\r\n+ x\r\nE \r\n", "line N 1 cannot be merged"},
    {"LettersInAnInt", "A x 2 10 0 1 0 t\r\nE \r\n",
     Syntax("cannot convert x to int in x coordinate", 1, "A x 2 10 0 1 0 t")},
    {"ColourIndex16", "Q 16 0 0\r\nE \r\n", Syntax("wrong color value", 1, "Q 16 0 0")},
    {"DefaultGraphAttr", "Q -1 -1 -1\r\nE \r\n", Syntax("wrong color value", 1, "Q -1 -1 -1")},
    {"Scope2", "L 1 2 8 0 1 2 1 0 x\r\nE \r\n", Syntax("wrong scope", 1, "L 1 2 8 0 1 2 1 0 x")},
    {"OneFieldTooMany", "V 1 2\r\nE \r\n", Syntax("unknown syntax", 1, "V 1 2")},
    {"OneFieldTooFew", "b 1 2 3\r\nE \r\n", Syntax("missing upper right y coordinate", 1, "b 1 2 3")},
    {"TabSeparator", "b 1\t2 3 4\r\nE \r\n",
     Syntax("cannot convert 1\t2 to int in lower left x coordinate", 1, "b 1\t2 3 4")},
    {"IndentedRecord", " A 1 2 10 0 1 0 t\r\nE \r\n",
     Syntax("cannot convert A to int in x coordinate", 1, " A 1 2 10 0 1 0 t")},
    {"TimeWithoutColon", "|R 10-30_1-2-15\r\nE \r\n", Syntax("wrong time-date format", 1, "|R 10-30_1-2-15")},
    {"DateWithSlashes", "|R 10:30_1/2/15\r\nE \r\n", Syntax("wrong date format", 1, "|R 10:30_1/2/15")},
    {"HugeHour", "|R 99999999999:30_1-2-15\r\nE \r\n",
     Syntax("wrong hour value", 1, "|R 99999999999:30_1-2-15")},
    {"PolylineShortOfPoints", "l 2 1 2\r\nE \r\n", Syntax("missing x coordinate", 1, "l 2 1 2")},
    {"PolylineExtraPoint", "l 1 1 2 3 4\r\nE \r\n", Syntax("unknown syntax", 1, "l 1 1 2 3 4")},
    {"ContinuationFirst", "+ x\r\nE \r\n", Syntax("unrecognized line", 1, "+ x")},
    {"IntOverflow", "V 99999999999\r\nE \r\n",
     Syntax("cannot convert 99999999999 to int in version", 1, "V 99999999999")},
    {"SignOnly", "V -\r\nE \r\n", Syntax("cannot convert - to int in version", 1, "V -")},
    {"BadScale", "I 1 s 1 0 0 0 x U1\r\nE \r\n",
     Syntax("cannot convert x to float in scale factor of the instance", 1, "I 1 s 1 0 0 0 x U1")},
    {"OrientationOutOfRange", "T 1 2 3 8 1 t\r\nE \r\n", Syntax("wrong orientation", 1, "T 1 2 3 8 1 t")},
    {"LineNumberCountsSkippedLines", "V 1\r\n\r\n|NOTE x\r\nb 1 2\r\nE \r\n",
     Syntax("missing upper right x coordinate", 4, "b 1 2")},
    {"LineNumberAfterAContinuation", "V 1\r\nK 1 a\r\n+ b\r\n\r\nb 1 2\r\nE \r\n",
     Syntax("missing upper right x coordinate", 5, "b 1 2")},
};
INSTANTIATE_TEST_SUITE_P(Files, BadInput, ::testing::ValuesIn(kBad),
                         [](const ::testing::TestParamInfo<BadRow>& info) { return info.param.name; });

TEST(GoodInput, NumbersAsTheFormatReadsThem) {
  std::istringstream in(
      "V 12,5\r\nY 12.5\r\nQ 1 40 0\r\nI 1 s 1 0 0 0 1,5 U1\r\nI 2 'my lib:and 2' 1 0 0 0 +2 U2\r\nE \r\n");
  CLineParser parser(in, "f.sym");
  // An integer is read up to the comma, so "12,5" gives 12. The scale further down is a float and
  // takes the comma as its decimal sign, so "1,5" gives 1.5.
  EXPECT_EQ(parser.Parse<V_line>()->version, 12);
  // Y 12 is out of the block type range; the int reading alone is checked here.
  EXPECT_EQ(parser.GetKind(), kBlockType);
  // Skip moves past the record without reading its fields, so no range error arises and the next
  // Parse finds the Q record.
  parser.Skip();
  EXPECT_EQ(parser.Parse<Q_line>()->fillStyle, 0);  // 40 reads as 0
  EXPECT_FLOAT_EQ(parser.Parse<I_line>()->scale, 1.5f);
  const auto quoted = parser.Parse<I_line>();
  // The quotes keep the blanks inside one field, which is then split at the colon into library and
  // symbol.
  EXPECT_EQ(quoted->library, "my lib");
  EXPECT_EQ(quoted->symbol, "and 2");
  EXPECT_FLOAT_EQ(quoted->scale, 2.0f);
  EXPECT_EQ(parser.GetKind(), kEnd);
}

TEST(GoodInput, ContinuationLinesJoin) {
  struct Row {
    const char* continuation;
    const char* text;
  };
  // After a plus sign one blank is dropped and further ones are kept, so "+ yz" gives "xyz" and "+
  // yz" gives "x yz". Without a plus, the white space at the start counts as one blank, and the
  // blanks at the end of the line don't reach the text.
  const Row rows[] = {
      {"+yz", "xyz"},
      {"+ yz", "xyz"},
      {"+  yz", "x yz"},
      {"   yz", "x yz"},
      {"\tyz  ", "x yz"},
  };
  for (const Row& row : rows) {
    std::istringstream in(std::string("A 1 2 10 0 1 0 x\r\n") + row.continuation + "\r\nE \r\n");
    CLineParser parser(in, "f.sym");
    EXPECT_EQ(parser.Parse<A_line>()->text, row.text) << row.continuation;
    EXPECT_EQ(parser.GetKind(), kEnd);
  }
  std::istringstream two("K 1 first\r\n+ second\r\n+  third\r\nE \r\n");
  CLineParser parser(two, "f.sym");
  // The record takes in both continuation lines: "+ second" joins directly, while "+  third" keeps
  // one of its two blanks.
  EXPECT_EQ(parser.Parse<K_line>()->internalData, "firstsecond third");
}

TEST(GoodInput, SecondVersionFormAndAttributeTexts) {
  std::istringstream in(
      "schematic 4 V 3\r\nU 0 0 8 0 1 0 NAME =  some value \r\nA 0 0 8 0 1 0 NAME = some value\r\n"
      "U 0 0 8 0 1 0 NAME=a b\r\nU 0 0 8 0 1 0 NOEQUALS here\r\nE \r\n");
  CLineParser parser(in, "f.sym");
  EXPECT_EQ(parser.GetKind(), kVersion);
  // In this form of the version line the number after V counts, so the result is 3 and not 4.
  EXPECT_EQ(parser.Parse<V_line>()->version, 3);
  // A U record loses the blanks around its equals sign and at its end, while an A record keeps its
  // text as written. A U text without an equals sign is left alone.
  EXPECT_EQ(parser.Parse<U_line>()->text, "NAME=some value");
  EXPECT_EQ(parser.Parse<A_line>()->text, "NAME = some value");
  EXPECT_EQ(parser.Parse<U_line>()->text, "NAME=a b");
  EXPECT_EQ(parser.Parse<U_line>()->text, "NOEQUALS here");
  // A line of the same shape that begins with a tag letter is that record.
  EXPECT_EQ(ClassifyLine("Schematic 4 V 3"), kSegment);
}

TEST(GoodInput, SkippedLinesAndLineNumbers) {
  // The lines stand as 1 V, 2 empty, 3 unknown, 4 K, 5 continuation, 6 empty, 7 E. The numbers
  // expected below follow from this.
  std::istringstream in("V 1\r\n\r\n|UNKNOWN keyword\r\nK 1 a\r\n+ b\r\n\r\nE \r\nLATER BYTES");
  CLineParser parser(in, "f.sym");
  const CParseBuffer& buffer = parser.GetBuffer();
  // The first record is ready as soon as the parser is built. GetLookahead shows the record to
  // come, and GetLine the one last taken.
  EXPECT_EQ(buffer.GetLookahead(), "V 1");
  // Each line's own number, though the reader looked one record further.
  EXPECT_EQ(buffer.GetLookaheadLineNumber(), 1);
  parser.Parse<V_line>();
  EXPECT_EQ(buffer.GetLineNumber(), 1);
  // The continuation is already joined here: a record is complete only after the reader has seen
  // that the next line doesn't continue it.
  EXPECT_EQ(buffer.GetLookahead(), "K 1 ab");
  EXPECT_EQ(buffer.GetLookaheadLineNumber(), 4);  // where its first line stands
  parser.Parse<K_line>();
  EXPECT_EQ(buffer.GetLineNumber(), 4);
  EXPECT_EQ(buffer.GetLookaheadLineNumber(), 7);
  EXPECT_EQ(buffer.GetLookahead(), "E ");
  parser.Parse<E_line>();
  EXPECT_EQ(buffer.GetLineNumber(), 7);
  EXPECT_EQ(buffer.GetLine(), "E ");
  parser.Parse<E_line>();  // "E" stays ahead
  // Nothing was read after "E": the stream still holds what follows.
  std::string rest;
  std::getline(in, rest);
  EXPECT_EQ(rest, "LATER BYTES");
}

TEST(GoodInput, FilesInARowShareOneStream) {
  std::istringstream in("V 1\r\nE \r\nV 2\r\nE \r\n");
  std::string message;
  // The first check must stop right after its own E line. Had it read ahead, the second parser
  // would miss the start of its file.
  EXPECT_TRUE(CheckLineFile(in, "one", message));
  CLineParser second(in, "two");
  EXPECT_EQ(second.Parse<V_line>()->version, 2);
}

TEST(Classifying, KindsOfLines) {
  struct Row {
    std::string line;
    int kind;
  };
  // After a pipe at the start of the line, the letter R alone makes a timestamp, so "|RANDOM"
  // counts as one. With blanks before the pipe the line is an unknown one. An indented line is a
  // continuation unless it begins with a record letter and a blank, as "  l 0" does.
  const Row rows[] = {
      {"|R 1:2_3-4-5", kTimestamp},
      {"|RANDOM", kTimestamp},
      {"|GRPHSTL 1", kGraphStyle},
      {"|FNTSTL 1", kFontStyle},
      {"|TVRNT 1", kVariant},
      {"|OTHER", kUnknownPipe},
      {"  |R 1:2_3-4-5", kUnknownPipe},
      {"+x", kPlusContinuation},
      {"   text", kIndentedContinuation},
      {"E", kEnd},
      {"  l 0", kPolyline},
  };
  for (const Row& row : rows) EXPECT_EQ(ClassifyLine(row.line), row.kind) << row.line;
  // White space, the letter G, white space: no continuation and no record.
  EXPECT_THROW(ClassifyLine("   G text"), CError);
  int kind = -1;
  // R has no record without its pipe and G has none at all, so both are refused. On success the
  // kind is written to the second argument.
  EXPECT_FALSE(RecordKindOfTag('R', kind));
  EXPECT_FALSE(RecordKindOfTag('G', kind));
  EXPECT_TRUE(RecordKindOfTag('Z', kind));
  EXPECT_EQ(kind, kSheetSize);
  EXPECT_TRUE(IsContinuationKind(1));
  EXPECT_FALSE(IsContinuationKind(3));
  std::string line = "|GRPHSTL 1 2";
  StripRecordTag(kGraphStyle, line);
  // The line is changed in place, and the blank after the tag stays in front of the first field.
  EXPECT_EQ(line, " 1 2");
}

TEST(Errors, FileErrorsWriteTheirTextSyntaxErrorsDoNot) {
  testing::internal::CaptureStderr();
  // Building a CError writes its text to standard error at once, so the capture has to start
  // before the object exists.
  const CError error("unknown line x");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "unknown line x\n");
  EXPECT_EQ(error.GetMessage(), "unknown line x");

  std::istringstream in("b 1\r\nE \r\n");
  CLineParser parser(in, "dir\\f.sym");
  // A syntax error is said once, by whoever reports the failure.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  std::string message;
  // ParseToEnd hands the syntax error back as a false result with its message, so nothing may
  // appear on either output here. The file name is given with a backslash and reported with a
  // slash.
  EXPECT_FALSE(parser.ParseToEnd(message));
  const std::string expected = "syntax error in file dir/f.sym\nmissing lower left y coordinate at line 1\n"
                               "while parsing b 1";
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(message, expected);
}

TEST(Skcheck, FixturesParseAndABrokenCopyFails) {
  const std::string data = SKEDRA_TEST_DATA;
  const auto good = testkit::RunProgram(
      {testkit::ProgramPath("skcheck"), data + "/symbols/and2.1", data + "/sheets/top.1"}, ".");
  EXPECT_EQ(good.exitCode, 0) << good.err;
  // The program writes one OK for each file named, in one run.
  EXPECT_EQ(good.out, "OK\nOK\n");

  const auto folder = testkit::FreshTestFolder("skcheck");
  std::string broken = testkit::ReadWholeFile(data + "/symbols/and2.1");
  broken.replace(broken.find("Q 0 0 0"), 7, "Q 0 0 99");
  testkit::WriteWholeFile(folder / "broken.1", broken);
  // Run inside the folder so that the message holds the bare file name and not a path that changes
  // with the machine.
  const auto bad = testkit::RunProgram({testkit::ProgramPath("skcheck"), "broken.1"}, folder);
  EXPECT_EQ(bad.exitCode, 1);
  // A syntax error goes to standard output. The missing E record and the unreadable folder in the
  // next test are reported on standard error.
  EXPECT_EQ(bad.out, "syntax error in file broken.1\nwrong line style at line 14\nwhile parsing Q 0 0 99\n");
  std::filesystem::remove_all(folder);
}

// A file named on the command line is read whatever its type: a FIFO to its
// end, a link to /dev/zero up to its first NUL byte; a folder is refused with
// the reason, once.
TEST(Skcheck, NamedFilesOfAnyType) {
  const std::string data = SKEDRA_TEST_DATA;
  const auto folder = testkit::FreshTestFolder("skcheck");
  ASSERT_EQ(::mkfifo((folder / "fifo.1").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", folder / "zero.1");
  std::filesystem::create_directory(folder / "dir.1");
  // bash takes the program as $0 and the fixture as $1. The writer runs in the background because
  // opening a FIFO for writing blocks until a reader opens it, and timeout ends it after ten
  // seconds if none does. The program's status is saved before wait, which would overwrite it, and
  // becomes the exit code of the run.
  const auto run = testkit::RunProgram(
      {"bash", "-c", "timeout 10 sh -c 'cat \"$1\" > fifo.1' sh \"$1\" & \"$0\" fifo.1; status=$?; wait; exit $status", testkit::ProgramPath("skcheck"),
       data + "/symbols/and2.1"},
      folder);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "OK\n");
  // The first file fails and the second is still tried, so both messages appear and the exit code
  // is 1. /dev/zero has no end, so the run finishes only because the first NUL byte ends the
  // input.
  const auto zero = testkit::RunProgram({testkit::ProgramPath("skcheck"), "zero.1", "dir.1"}, folder);
  EXPECT_EQ(zero.exitCode, 1);
  EXPECT_EQ(zero.err, "missing E line at the end of zero.1\ncannot open dir.1: cannot read the file: Is a directory\n");
  std::filesystem::remove_all(folder);
}

}  // namespace
