/*
 * Tests the message compiler twice: as the function obMsgCompile, and as the obmsgcmp program
 * built around it. CompilerTest writes a source, compiles it with a callback that records each
 * report, and reads the whole catalogue back so that header, texts and index can be checked by
 * offset. ProgramTest starts the real program and judges it by exit code, printed message and what
 * is left in the folder, above all that a failed run leaves an existing catalogue as it was.
 * Further tests cover version lines and the catalogues made during the build.
 */
#include "ob/obmsgcmp.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ob/obdufsb.h"
#include "ob/obmem.h"
#include "ob/obmsg.h"
#include "port/process.h"
#include "testkit/test_files.h"

namespace fs = std::filesystem;

namespace {

// One call of the report callback. Code 0 is a compiled message, 1 a line without one, such as a
// comment, and a negative code a problem.
struct ReportLine {
  int code;
  int line;
  int number;
  std::string text;
};

struct Compiled {
  int result = 0;
  std::vector<ReportLine> reports;
  std::vector<unsigned char> bytes;  // the whole catalogue file
  // With 0 the callback lets the compiler go on, so code 0 itself cannot be chosen for stopping.
  int abortOn = 0;                   // report code whose callback answers non-zero

  // The problems reported (codes other than 0 and 1).
  std::vector<int> Problems() const {
    std::vector<int> codes;
    for (const ReportLine& r : reports) {
      if (r.code < 0) codes.push_back(r.code);
    }
    return codes;
  }
  // Offsets leave out the two lead bytes of the block file, hence the + 2, and so match the
  // offsets stored in the catalogue. memcpy is used because the numbers may stand at odd offsets,
  // such as the index count at 85.
  int32_t Int(std::size_t offset) const {  // data offset, host order
    int32_t v;
    std::memcpy(&v, bytes.data() + 2 + offset, 4);
    return v;
  }
  int16_t Short(std::size_t offset) const {
    int16_t v;
    std::memcpy(&v, bytes.data() + 2 + offset, 2);
    return v;
  }
  // Reads up to the NUL that the compiler stores behind each text.
  std::string Text(std::size_t offset) const { return reinterpret_cast<const char*>(bytes.data() + 2 + offset); }
};

// The non-zero answer asks the compiler to stop at this report. The report is recorded first, so
// it is part of the result even when it ends the run.
int Collect(int code, int line, int number, const char* text, void* user) {
  auto* run = static_cast<Compiled*>(user);
  run->reports.push_back({code, line, number, text});
  return run->abortOn != 0 && code == run->abortOn ? 1 : 0;
}

class CompilerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("obmsgcmp_test_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

  // Compiles one source and returns all that can be observed of it. The output handle is closed
  // before the file is read back, since data still buffered would be missing from the bytes.
  Compiled Compile(const std::string& source, int abortOn = 0) {
    Compiled run;
    run.abortOn = abortOn;
    Write(Path("src.h"), source);
    std::FILE* in = std::fopen(Path("src.h").c_str(), "r");
    obDufsBHandle* out = obDufsBFopen(Path("out.obm").c_str(), "w");
    run.result = obMsgCompile(in, out, Collect, &run);
    obDufsBClose(out);
    std::fclose(in);
    std::ifstream file(Path("out.obm"), std::ios::binary);
    run.bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return run;
  }

  fs::path dir_;
};

TEST_F(CompilerTest, OneMessageGivesTheDocumentedLayout) {
  Compiled run = Compile("#define FILE_NOT_FOUND 12 /* \"[E]File %s not found\" */\n");
  ASSERT_EQ(run.result, 0);
  // Two lead bytes, a 60-byte header, 21 bytes of text with its NUL, two shorts for the arguments,
  // the index count and one 12-byte entry make 103 bytes.
  ASSERT_EQ(run.bytes.size(), 2u + 60 + 21 + 4 + 4 + 12);
  EXPECT_EQ(run.bytes[0], 1);
  EXPECT_EQ(run.Int(0), 0x00010203);
  // Slots 1 to 3 hold major, minor and patch; -1 marks a missing version, while other unused slots
  // stay 0.
  for (int slot = 1; slot <= 3; ++slot) EXPECT_EQ(run.Int(slot * 4), -1) << slot;  // no version line
  EXPECT_EQ(run.Int(4 * 4), 60 + 21 + 4);                                          // index offset
  for (int slot = 5; slot < 15; ++slot) EXPECT_EQ(run.Int(slot * 4), 0) << slot;
  EXPECT_EQ(run.Text(60), "[E]File %s not found");
  // The argument data follows the text directly: 60 + 21 = 81 holds the count, and one short per
  // argument starts at 83. That puts the index at 85.
  EXPECT_EQ(run.Short(81), 1);  // argument count
  EXPECT_EQ(run.Short(83), 7);  // position 1: a string
  EXPECT_EQ(run.Int(85), 1);    // index count
  // An index entry is the message number, the offset of its text and its length including the NUL.
  EXPECT_EQ(run.Int(89), 12);
  EXPECT_EQ(run.Int(93), 60);
  EXPECT_EQ(run.Int(97), 21);
  ASSERT_EQ(run.reports.size(), 1u);
  EXPECT_EQ(run.reports[0].code, 0);
  EXPECT_EQ(run.reports[0].number, 12);
}

TEST_F(CompilerTest, VersionIdentityAndCompatibilityGoToTheHeader) {
  Compiled run = Compile(
      "/* comment */\n"
      "#define X_M_VERSION 0 /* \"5.1.2\" */\n"
      "#define X_ID -1 /* \"mine\" */\n"
      "#define X_COMPAT -2 /* \"5.0\" */\n"
      "#define B 20 /* \"[W]b %d %s\" */\n"
      "#define A 10 /* \"[I]a\" */\n");
  ASSERT_EQ(run.result, 0);
  EXPECT_EQ(run.Int(4), 5);
  EXPECT_EQ(run.Int(8), 1);
  EXPECT_EQ(run.Int(12), 2);
  // Slots 5 to 7 point to the version, identity and compatibility strings. Each is a short with
  // the length, then the text with its NUL: "5.1.2" takes 2 + 6 bytes from 60 to 67, so the
  // identity starts at 68, the compatibility string at 75 and the first message at 81.
  EXPECT_EQ(run.Int(20), 60);                    // version string
  EXPECT_EQ(run.Short(60), 6);
  EXPECT_EQ(run.Text(62), "5.1.2");
  EXPECT_EQ(run.Int(24), 68);                    // identity string
  EXPECT_EQ(run.Text(70), "mine");
  EXPECT_EQ(run.Int(28), 75);                    // compatibility string
  EXPECT_EQ(run.Text(77), "5.0");
  // Texts in source order, index sorted by number.
  EXPECT_EQ(run.Text(81), "[W]b %d %s");
  // The text of 10 characters and its NUL ends at 91, so the count is at 92, followed by type 1
  // for %d and type 7 for %s.
  EXPECT_EQ(run.Short(92), 2);
  EXPECT_EQ(run.Short(94), 1);
  EXPECT_EQ(run.Short(96), 7);
  int32_t index = run.Int(16);
  EXPECT_EQ(run.Int(index), 2);
  // Message 10 comes first in the index although 20 stands first in the source. Entries are 12
  // bytes long, so the second begins at index + 16.
  EXPECT_EQ(run.Int(index + 4), 10);
  EXPECT_EQ(run.Int(index + 16), 20);
  EXPECT_EQ(run.Int(index + 20), 81);
  EXPECT_EQ(run.reports[0].code, 1);  // the comment line
}

TEST_F(CompilerTest, ProblemsAreReportedWithTheirCodes) {
  struct Case {
    const char* source;
    std::vector<int> problems;
    int result;
  };
  // Most problems leave the result at 0 because the callback lets the compiler continue; a comment
  // still open at the end of the file is returned as -5 all the same. Code -7 stands for a gap in
  // the positions (%2$s without %1$), -4 for a bad format, -6 for a version without its three
  // parts and -8 for a number used twice, which is noticed even in an unsorted source.
  const Case cases[] = {
      {"#define M 1 /* \"[E]%2$s then %1$d\" */\n", {}, 0},
      {"#define M 1 /* \"[E]only %2$s\" */\n", {-7}, 0},
      {"#define M 1 /* \"[Q]unknown severity\" */\n", {-9}, 0},
      {"#define M 1 /* \"[E]\" */\n", {}, 0},
      {"#define M 1 /* \"[E]bad %#d\" */\n", {-4}, 0},
      {"#define M 1 /* \"[E]no closing quote */\n", {-1}, 0},
      {"#define V 0 /* \"5.0\" */\n", {-6}, 0},
      // Identity and compatibility strings are checked like every text.
      {"#define I -1 /* \"100%\" */\n", {-4}, 0},
      {"#define C -2 /* \"[Q]compat\" */\n", {-9}, 0},
      {"#define M 12 /* \"[E]a\" */\n#define N 12 /* \"[E]b\" */\n#define O 3 /* \"[E]c\" */\n", {-8}, 0},
      {"#define M 1 /* \"[E]never closed\"\n\n", {-5}, -5},
  };
  for (const Case& c : cases) {
    Compiled run = Compile(c.source);
    EXPECT_EQ(run.Problems(), c.problems) << c.source;
    EXPECT_EQ(run.result, c.result) << c.source;
  }
}

// When the callback stops the run, obMsgCompile returns the code of that problem. The bad severity
// is met on the first line, so the second message is not reported. The duplicate is reported with
// the line of the second definition and an empty text.
TEST_F(CompilerTest, AProblemAbortsWhenTheCallbackSaysSo) {
  Compiled run = Compile("#define M 1 /* \"[Q]x\" */\n#define N 2 /* \"[E]y\" */\n", -9);
  EXPECT_EQ(run.result, -9);
  EXPECT_EQ(run.reports.size(), 1u);

  Compiled dup = Compile("#define M 12 /* \"[E]a\" */\n#define N 12 /* \"[E]b\" */\n", -8);
  EXPECT_EQ(dup.result, -8);
  ASSERT_EQ(dup.Problems().size(), 1u);
  EXPECT_EQ(dup.reports.back().line, 2);
  EXPECT_EQ(dup.reports.back().number, 12);
  EXPECT_EQ(dup.reports.back().text, "");
}

TEST_F(CompilerTest, ContinuedLinesAndEscapes) {
  Compiled run = Compile(
      "#define M 1 /* \"[E]one \\\n"
      "text\\t\\101\\\"\" */\n"
      "#define N 2 /* \"[I]spans\"\n"
      "   more comment */\r\n"
      "#define O 3 /* \"[S]after\" */\n");
  ASSERT_EQ(run.result, 0);
  EXPECT_EQ(run.Text(60), "[E]one text\tA\"");
  ASSERT_EQ(run.reports.size(), 3u);
  EXPECT_EQ(run.reports[0].line, 2);
  EXPECT_EQ(run.reports[1].line, 4);
  EXPECT_EQ(run.reports[2].line, 5);
}

TEST_F(CompilerTest, MissingFilesAreReported) {
  Compiled run;
  // Missing streams are both reported and returned as -2, with a single report for the two of
  // them.
  EXPECT_EQ(obMsgCompile(nullptr, nullptr, Collect, &run), -2);
  ASSERT_EQ(run.reports.size(), 1u);
  EXPECT_EQ(run.reports[0].code, -2);
}

TEST(MessageVersion, ParseAndRewriteVersionLines) {
  struct Case {
    const char* text;
    int major, minor, patch;
  };
  // Parts that are absent or not numeric become -1, so "5.0" gives 5, 0, -1. In a full define line
  // the quoted version counts, not the message number 0 before it.
  for (const Case& c : {Case{"#define X_M_VERSION 0 /* \"4.9.9\" */", 4, 9, 9}, Case{"\"1.2.3\"", 1, 2, 3},
                        Case{"5.0.0", 5, 0, 0}, Case{"5.0", 5, 0, -1}, Case{"x.2.y", -1, 2, -1}}) {
    int major = 0, minor = 0, patch = 0;
    obMsgParseVersion(c.text, &major, &minor, &patch);
    EXPECT_EQ(major, c.major) << c.text;
    EXPECT_EQ(minor, c.minor) << c.text;
    EXPECT_EQ(patch, c.patch) << c.text;
  }
  // Only the quoted version is replaced, and the rest of the line, newline included, stays. A part
  // given as -1 is written as 0, which turns "1.0.0" into "0.2.3".
  char* line = obMsgVersionLine("#define X_M_VERSION 0 /* \"1.0.0\" */\n", -1, 2, 3);
  EXPECT_STREQ(line, "#define X_M_VERSION 0 /* \"0.2.3\" */\n");
  obMemFree(line);
  char* define = obMsgVersionDefine("OBLIB", 5, 0, 1);
  EXPECT_STREQ(define, "#define OBLIB_M_VERSION 0 /* \"5.0.1\" */\n");
  obMemFree(define);
}

TEST_F(CompilerTest, ReadVersionTakesTheFirstLogicalLine) {
  // The define is split by a backslash, so reading one physical line would miss the version. The
  // joined line comes back without its newline.
  Write(Path("v.h"), "#define X_M_VERSION 0 /* \\\n\"2.3.4\" */\n#define A 1 /* \"[E]a\" */\n");
  std::FILE* in = std::fopen(Path("v.h").c_str(), "r");
  int major = 0, minor = 0, patch = 0;
  EXPECT_STREQ(obMsgReadVersion(in, &major, &minor, &patch), "#define X_M_VERSION 0 /* \"2.3.4\" */");
  std::fclose(in);
  EXPECT_EQ(major, 2);
  EXPECT_EQ(minor, 3);
  EXPECT_EQ(patch, 4);
}

// --- the program ---

class ProgramTest : public CompilerTest {
 protected:
  // Runs the program and returns its exit code. Both output streams go to out.txt, so messages can
  // be checked there, and the file counts as one of those in the folder.
  int RunProgram(const std::vector<std::string>& args) {
    std::vector<std::string> argv{std::string(SKEDRA_BIN_DIR) + "/obmsgcmp"};
    argv.insert(argv.end(), args.begin(), args.end());
    port::SpawnOptions options;
    options.stdoutPath = Path("out.txt");
    options.stderrPath = Path("out.txt");
    port::SpawnResult result = port::Spawn(argv, options);
    EXPECT_TRUE(result.started) << result.error;
    return result.exitCode;
  }
};

TEST_F(ProgramTest, ExitCodesTellTheProblem) {
  Write(Path("good.h"), "#define A 1 /* \"[E]a %s\" */\n");
  Write(Path("severity.h"), "#define A 1 /* \"[Q]a\" */\n");
  Write(Path("gap.h"), "#define A 1 /* \"[E]%2$d\" */\n");
  Write(Path("dup.h"), "#define A 1 /* \"[E]a\" */\n#define B 1 /* \"[E]b\" */\n");
  Write(Path("open.h"), "#define A 1 /* \"[E]a\"\n");
  struct Case {
    std::vector<std::string> args;
    int exitCode;
  };
  // Wrong usage and files that cannot be opened give 2. A problem in the source gives its report
  // code without the sign, so -9 becomes 9; unlike the bare function with a tolerant callback, the
  // program fails on it.
  const Case cases[] = {
      {{}, 2},
      {{Path("good.h")}, 2},  // a lone positional argument
      {{Path("good.h"), Path("a.obm"), Path("extra")}, 2},
      {{"-x", Path("good.h"), Path("a.obm")}, 2},
      {{Path("missing.h"), Path("a.obm")}, 2},
      {{Path("severity.h"), Path("a.obm")}, 9},
      {{Path("gap.h"), Path("a.obm")}, 7},
      {{Path("dup.h"), Path("a.obm")}, 8},
      {{Path("open.h"), Path("a.obm")}, 5},
      {{Path("good.h"), Path("no/such/dir/a.obm")}, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunProgram(c.args), c.exitCode) << (c.args.empty() ? "" : c.args[0]);
    // No failed run may leave a catalogue, which is why the successful run comes after the loop.
    EXPECT_FALSE(fs::exists(Path("a.obm")));
  }
  EXPECT_EQ(RunProgram({"-q", Path("good.h"), Path("a.obm")}), 0);
  EXPECT_TRUE(fs::exists(Path("a.obm")));
}

TEST_F(ProgramTest, AFailedRunLeavesTheOldCatalogueWhole) {
  Write(Path("good.h"), "#define A 1 /* \"[E]a\" */\n");
  Write(Path("bad.h"), "#define A 1 /* \"[X]a\" */\n");
  ASSERT_EQ(RunProgram({"-q", Path("good.h"), Path("a.obm")}), 0);
  auto size = fs::file_size(Path("a.obm"));
  EXPECT_EQ(RunProgram({Path("bad.h"), Path("a.obm")}), 9);
  EXPECT_EQ(fs::file_size(Path("a.obm")), size);
  // No temporary files stay behind.
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir_)) files += entry.path().extension() != ".h" ? 1 : 0;
  EXPECT_EQ(files, 2);  // a.obm and out.txt
}

// A source that never ends (a zero device, a stream of NUL bytes) ends the
// run at once with the reason, before anything grows; a FIFO is read as the
// file the user named. The old catalogue stays.
TEST_F(ProgramTest, AnEndlessSourceEndsAtOnceWithAMessage) {
  Write(Path("good.h"), "#define A 1 /* \"[E]a\" */\n");
  ASSERT_EQ(RunProgram({"-q", Path("good.h"), Path("a.obm")}), 0);
  const std::string old = testkit::ReadWholeFile(Path("a.obm"));
  EXPECT_EQ(RunProgram({"/dev/zero", Path("a.obm")}), 2);
  const std::string said = testkit::ReadWholeFile(Path("out.txt"));
  EXPECT_NE(said.find("can't read `/dev/zero': not a text file (a NUL byte)"), std::string::npos) << said;
  EXPECT_EQ(testkit::ReadWholeFile(Path("a.obm")), old);
  ASSERT_EQ(::mkfifo(Path("fifo.h").c_str(), 0600), 0);
  // Opening a FIFO for writing waits for a reader, so the writer needs its own thread or the
  // program would never be started. The writer opens it once, so the program has to take the
  // source in a single pass.
  std::thread writer([&] { std::ofstream(Path("fifo.h")) << "#define B 2 /* \"[E]b\" */\n"; });
  EXPECT_EQ(RunProgram({"-q", Path("fifo.h"), Path("b.obm")}), 0);
  writer.join();
  EXPECT_TRUE(fs::exists(Path("b.obm")));
}

// What stands at the catalogue path decides: a device node, a FIFO, a link
// to a device and a read-only file are refused with the reason and stay as
// they were (a FIFO would have been replaced by a plain file, a device by
// its catalogue). The device is a node of the test's own folder.
struct RefusedTarget {
  const char* name;
  // A plain function pointer, which the lambdas below can supply because they capture nothing.
  void (*make)(const std::string& path);
  // The text expected right after the quoted path in the program's message.
  const char* reason;
};

class RefusedTargets : public ProgramTest, public ::testing::WithParamInterface<RefusedTarget> {};

// Condenses what stands at a path into a string for a before-and-after comparison. lstat looks at
// a link itself and not at its target; the mode covers both file type and permissions, so a
// replacement by a plain file shows.
std::string Describe(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return "missing";
  std::string text = std::to_string(st.st_mode) + ":" + std::to_string(st.st_rdev) + ":" + std::to_string(st.st_size);
  if (S_ISLNK(st.st_mode)) text += ":" + fs::read_symlink(path).string();
  return text;
}

TEST_P(RefusedTargets, AreLeftAsTheyWere) {
  Write(Path("good.h"), "#define A 1 /* \"[E]a\" */\n");
  const std::string target = Path("c.obm");
  GetParam().make(target);
  const std::string before = Describe(target);
  EXPECT_EQ(RunProgram({Path("good.h"), target}), 2);
  EXPECT_EQ(Describe(target), before);
  const std::string said = testkit::ReadWholeFile(Path("out.txt"));
  EXPECT_NE(said.find("can't write `" + target + "': " + GetParam().reason), std::string::npos) << said;
  // The success message must be absent as well, not merely accompanied by the error.
  EXPECT_EQ(said.find("compiled into"), std::string::npos) << said;
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
}

// Linux lets only a process with the CAP_MKNOD capability create character device nodes, so the
// two device cases need a privileged run.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RefusedTargets,
    ::testing::Values(
        RefusedTarget{"DeviceNode",
                      [](const std::string& p) { ASSERT_EQ(::mknod(p.c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0); },
                      "not a regular file"},
        RefusedTarget{"Fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
                      "not a regular file"},
        RefusedTarget{"LinkToDevice",
                      [](const std::string& p) {
                        ASSERT_EQ(::mknod((p + ".dev").c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
                        // The link target is relative, so it resolves in the folder of the link.
                        fs::create_symlink(fs::path(p).filename().string() + ".dev", p);
                      },
                      "not a regular file"},
        RefusedTarget{"ReadOnlyFile",
                      [](const std::string& p) {
                        std::ofstream(p) << "old catalogue";
                        // Root can open such a file for writing whatever its mode, so under root
                        // this case holds only if the program looks at the permission bits itself.
                        fs::permissions(p, fs::perms::owner_read | fs::perms::group_read);
                      },
                      "read-only file"}),
    [](const ::testing::TestParamInfo<RefusedTarget>& info) { return std::string(info.param.name); });

// Past the file-size limit the write fails with its reason and the old
// catalogue stays; the run is not ended by SIGXFSZ.
TEST_F(ProgramTest, AFileSizeLimitFailsTheWriteAndKeepsTheOldCatalogue) {
  std::string source;
  // The index alone takes 200 × 12 = 2400 bytes, more than the limit of two blocks set below,
  // whether the shell counts 512 or 1024 bytes to a block.
  for (int i = 1; i <= 200; ++i)
    source += "#define M" + std::to_string(i) + " " + std::to_string(i) + " /* \"[E]message number " +
              std::to_string(i) + " with some text\" */\n";
  Write(Path("many.h"), source);
  Write(Path("c.obm"), "old");
  port::SpawnOptions options;
  options.stdoutPath = Path("out.txt");
  options.stderrPath = Path("out.txt");
  // The first argument after the script becomes $0, the program path, and the others $@. exec
  // replaces the shell, so the exit code and signal seen here are the program's own.
  const auto result = port::Spawn({"/bin/sh", "-c", "ulimit -f 2 && exec \"$0\" \"$@\"",
                                   std::string(SKEDRA_BIN_DIR) + "/obmsgcmp", Path("many.h"), Path("c.obm")},
                                  options);
  EXPECT_EQ(result.signal, 0);
  // A failed write has a code of its own, different from the 2 for a refused target.
  EXPECT_EQ(result.exitCode, 3);
  const std::string said = testkit::ReadWholeFile(Path("out.txt"));
  EXPECT_NE(said.find("File too large"), std::string::npos) << said;
  EXPECT_EQ(testkit::ReadWholeFile(Path("c.obm")), "old");
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(dir_)) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 3u);  // many.h, c.obm, out.txt
}

TEST(LibraryCatalogues, AreCompiledAtBuildTime) {
  for (const char* name : {"oblib", "ovlib"}) {
    std::string path = std::string(SKEDRA_BIN_DIR) + "/" + name + ".obm";
    ASSERT_TRUE(fs::exists(path)) << path;
  }
  obMsgCatalogue* lib = obMsgLibFile();
  ASSERT_NE(lib, nullptr);
  EXPECT_STREQ(obMsgStatic(lib, 1312, 300, 255), "[E]String of 300 bytes is too long for a block file (at most 255).");
  // Asking for the identity "ovlib" also checks that the build compiled an identity string into
  // this catalogue, since one without it would raise 1007.
  obMsgCatalogue* ov = obMsgFileOpen("ovlib", "ovlib", nullptr, nullptr, nullptr);
  EXPECT_STREQ(obMsgStatic(ov, 1041, "a:b"), "[E]Can't split path `a:b'.");
  obMsgFileClose(ov);
}

}  // namespace
