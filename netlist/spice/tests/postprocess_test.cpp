#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>

#include <unistd.h>

#include "port/process.h"
#include "spice/CSpiceGen.h"
#include "testkit/judges.h"
#include "testkit/test_files.h"
#include "test_generator.h"

using namespace testkit;  // ReadWholeFile, WriteWholeFile, FreshTestFolder

namespace fs = std::filesystem;

namespace {

class PostProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = FreshTestFolder("postprocess");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the pass over `netlist` with a generator prepared by `prepare`; returns the new netlist.
  template <typename Prepare>
  std::string Run(const std::string& netlist, Prepare prepare) {
    const fs::path path = dir_ / "top.cir";
    WriteWholeFile(path, netlist);
    TestGen<> gen;
    gen.netlistPath = path.string();
    prepare(gen);
    gen.PostProcess();
    EXPECT_TRUE(gen.CommitNetlist());
    return ReadWholeFile(path);
  }

  // The same pass applied while the netlist is written: the text reaches the
  // netlist stream in pieces of `piece` bytes, so that lines are cut
  // anywhere, and one large piece when `piece` is 0.
  template <typename Prepare>
  std::string RunWhileWriting(const std::string& netlist, Prepare prepare, std::size_t piece) {
    const fs::path path = dir_ / "top.cir";
    TestGen<> gen;
    gen.netlistPath = path.string();
    prepare(gen);
    gen.RewriteWhileWriting();
    NetlistFile::LineFilter* filter = gen.StartRewriteWhileWriting();
    EXPECT_NE(filter, nullptr) << "the current folder holds no sym folder, and no probe pass runs";
    EXPECT_TRUE(gen.netlist.open(path.string(), filter));
    if (piece == 0) piece = netlist.size();
    for (std::size_t at = 0; at < netlist.size(); at += piece) gen.netlist << netlist.substr(at, piece);
    gen.PostProcess();
    EXPECT_TRUE(gen.CommitNetlist());
    return ReadWholeFile(path);
  }

  fs::path dir_;
};

// Golden pairs: tests/data/postprocess/<name>.cir with the configuration file
// <name>.cfg becomes <name>.expected, whether the pass reads the written file
// again or rewrites the lines as they are written (in pieces of 0 = all at
// once, 1 or 5 bytes).
class GoldenPostProcess : public PostProcess,
                          public ::testing::WithParamInterface<std::tuple<const char*, int>> {};

TEST_P(GoldenPostProcess, MatchesExpectedNetlist) {
  const fs::path data = fs::path(SKEDRA_TEST_DATA) / "postprocess";
  const std::string name = std::get<0>(GetParam());
  const int piece = std::get<1>(GetParam());
  auto configure = [&](TestGen<>& gen) {
    gen.configFile = (data / (name + ".cfg")).string();
    ASSERT_FALSE(gen.ReadConfigurationFile());
  };
  const std::string text = ReadWholeFile(data / (name + ".cir"));
  const std::string result =
      piece < 0 ? Run(text, configure) : RunWhileWriting(text, configure, static_cast<std::size_t>(piece));
  testkit::ExpectMatchesGolden(result, data / (name + ".expected"));
}

INSTANTIATE_TEST_SUITE_P(Data, GoldenPostProcess,
                         ::testing::Combine(::testing::Values("comments", "comments_kept", "commands",
                                                              "equals_spacing", "braces_spacing", "wl_split",
                                                              "calc_area", "structure", "units", "trans_size"),
                                            ::testing::Values(-1, 0, 1, 5)),
                         [](const ::testing::TestParamInfo<std::tuple<const char*, int>>& info) {
                           const int piece = std::get<1>(info.param);
                           return std::string(std::get<0>(info.param)) +
                                  (piece < 0 ? "_FileReadAgain" : "_WhileWritten" + std::to_string(piece));
                         });

// Lines the writers do not make but a header file may bring: carriage
// returns, a line longer than the stream's buffer, no line end at the end.
TEST_F(PostProcess, WhileWrittenGivesWhatReadingTheFileAgainGives) {
  const std::string text = "* t\r\nR1 a 0 R = x*2\r\n*" + std::string(200000, 'c') + "\nM1 d g s b n WL = 1/2\n" +
                           "+ AS = 1\n\nX1 a b sub\nR2 a@ 0 1";
  auto prepare = [](TestGen<>& gen) {
    gen.stripChars = "@";
    gen.wlSplit = 1;
  };
  const std::string expected = Run(text, prepare);
  for (std::size_t piece : {std::size_t{0}, std::size_t{3}, std::size_t{70000}})
    EXPECT_EQ(RunWhileWriting(text, prepare, piece), expected) << "pieces of " << piece;
}

class RewriteWhileWriting : public testkit::InWorkFolder {};

TEST_F(RewriteWhileWriting, OnlyWhereNothingTheLinesNeedChangesLater) {
  TestGen<> gen;
  EXPECT_EQ(gen.StartRewriteWhileWriting(), nullptr) << "not asked for";
  gen.RewriteWhileWriting();
  EXPECT_NE(gen.StartRewriteWhileWriting(), nullptr);

  // Parameter files of subcircuit calls may be written after the call's line.
  fs::create_directory("SYM");
  EXPECT_EQ(gen.StartRewriteWhileWriting(), nullptr);
}

TEST_F(PostProcess, LastLineAndLineBeforeAnEmptyLineAreCopiedAsRead) {
  EXPECT_EQ(Run("* t\nR1 1 0 R = x*2\n\nR2 1 0 R = x*2\nR3 1 0 R = x*2\n", [](TestGen<>&) {}),
            "\n* t\nR1 1 0 R = x*2\n\nR2 1 0 R={x*2}\nR3 1 0 R = x*2\n");
}

TEST_F(PostProcess, CommandsAlsoDropSubcircuitLinesUnlessListed) {
  EXPECT_EQ(Run("* t\n.SUBCKT s a\nR1 a 0 1\n.ENDS\n.TR 1n\n.TRAN 1n 1u\n.OP\n",
                [](TestGen<>& gen) { gen.commands = ".TRAN"; }),
            "\n* t\nR1 a 0 1\n.TR 1n\n.TRAN 1n 1u\n.OP\n");
}

TEST_F(PostProcess, StripCharsOnlyLeaveProcessedElementLines) {
  EXPECT_EQ(Run("*@ c@\nR1 a@ 0 1\n.SUBCKT s@\n.ENDS s@\nR2 a@ 0 1\n", [](TestGen<>& gen) {
              gen.stripComments = "*@";
            }),
            "\n*@ c@\nR1 a 0 1\n.SUBCKT s\n.ENDS s@\n\nR2 a@ 0 1\n");
}

TEST_F(PostProcess, MissingNetlistLeavesNothingBehind) {
  TestGen<> gen;
  testing::internal::CaptureStdout();
  gen.PostProcess();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "No Project found to PostProcess... \n");

  gen.netlistPath = (dir_ / "absent.cir").string();
  testing::internal::CaptureStdout();
  gen.PostProcess();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Error: Could not open data file " + gen.netlistPath + ": No such file or directory\n");
  EXPECT_TRUE(gen.writeFailed);  // the run fails: its netlist was not processed
  EXPECT_FALSE(fs::exists(gen.netlistPath));
}

TEST_F(PostProcess, ReplacedThroughATemporaryFile) {
  const std::string result = Run("* t\nR1 1 0 1\n.END\n", [](TestGen<>&) {});
  EXPECT_EQ(result, "\n* t\nR1 1 0 1\n.END\n");
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_)) ++files;
  EXPECT_EQ(files, 1u) << "no temporary file is left beside the netlist";
}

// A rewritten netlist stays loadable: ngspice runs the operating point of a
// Berkeley SPICE netlist whose MOS geometry was split and whose spacing was cleaned.
TEST_F(PostProcess, NgspiceRunsTheRewrittenNetlist) {
  SKEDRA_SKIP_WITHOUT_JUDGE("ngspice");
  const std::string result = Run(
      "* Project top\n"
      "V1 in 0 DC 1\n"
      "R1 in out R = 1k\n"
      "M1 out in 0 0 nch WL=10/2\n"
      ".MODEL nch NMOS LEVEL=1\n"
      ".NODESET V(out)=0.5\n"
      ".IC V(out)=0.5\n"
      ".OP\n"
      ".END\n",
      [](TestGen<>& gen) {
        gen.simulator = CSpiceGen::kBerkeley;
        gen.wlSplit = 1;
      });
  EXPECT_NE(result.find("R1 in out R=1k\nM1 out in 0 0 nch W=10U L=2U\n"), std::string::npos) << result;

  port::SpawnOptions options;
  options.stdoutPath = (dir_ / "ngspice.log").string();
  options.stderrPath = options.stdoutPath;
  const port::SpawnResult run = port::Spawn({"ngspice", "-b", (dir_ / "top.cir").string()}, options);
  const std::string log = ReadWholeFile(dir_ / "ngspice.log");
  ASSERT_TRUE(run.started) << run.error;
  EXPECT_EQ(run.exitCode, 0) << log;
  EXPECT_EQ(log.find("Error"), std::string::npos) << log;
}

TEST(ReadStripWords, SetsTheDropFlags) {
  TestGen<> gen;
  gen.stripText = "UNITS  comments TRANS_SIZE other";
  gen.ReadStripWords();
  EXPECT_TRUE(gen.dropUnitLetters);
  EXPECT_TRUE(gen.dropSizeParameters);
  EXPECT_FALSE(gen.dropCommentLines);  // the words compare with case
}

TEST(AppendNetlistLine, WrapsOnlyInTheSubcircuitsLastForm) {
  TestGen<> gen;
  const std::string longLine = std::string(77, 'a') + " " + std::string(22, 'b');  // 100 characters
  std::string out;
  gen.AppendNetlistLine(out, longLine + "   ", true);
  EXPECT_EQ(out, longLine + "\n");

  gen.voltraSubcktsLast = true;
  out.clear();
  gen.AppendNetlistLine(out, longLine, true);
  EXPECT_EQ(out, std::string(77, 'a') + "\n+ " + std::string(22, 'b') + "\n");

  // A line of exactly 77 characters is cut behind its last blank.
  const std::string exact = std::string(40, 'a') + " " + std::string(36, 'c');
  out.clear();
  gen.AppendNetlistLine(out, exact, true);
  EXPECT_EQ(out, std::string(40, 'a') + " \n+" + std::string(36, 'c') + "\n");

  // Pieces after the first begin with "+"; comments and lines without a blank stay whole.
  const std::string words = "R1 " + std::string(80, 'x') + " " + std::string(80, 'y') + " z";
  out.clear();
  gen.AppendNetlistLine(out, words, true);
  // The second piece has no blank in its first 77 characters and stays whole.
  EXPECT_EQ(out, "R1 \n+" + std::string(80, 'x') + " " + std::string(80, 'y') + " z\n");
  const std::string comment = "* " + std::string(120, 'c') + " d";
  out.clear();
  gen.AppendNetlistLine(out, comment, true);
  EXPECT_EQ(out, comment + "\n");
  const std::string solid = std::string(90, 's');
  out.clear();
  gen.AppendNetlistLine(out, solid, true);
  EXPECT_EQ(out, solid + "\n");
}

TEST(AppendNetlistLine, LineOfAMegabyteWrapsIntoItsPieces) {
  // Over ten thousand pieces, each cut behind its last blank; together they are the line.
  TestGen<> gen;
  gen.voltraSubcktsLast = true;
  std::string line = "X1";
  while (line.size() < 1000000) line += " w=" + std::to_string(line.size());
  std::string out;
  gen.AppendNetlistLine(out, line, true);
  std::string joined;
  std::istringstream pieces(out);
  std::size_t count = 0;
  for (std::string piece; std::getline(pieces, piece); ++count) {
    ASSERT_LE(piece.size(), 78u) << count;
    if (count > 0) {
      ASSERT_EQ(piece[0], '+') << count;
      piece.erase(0, 1);
    }
    joined += piece;
  }
  EXPECT_EQ(joined, line);
  EXPECT_GT(count, 10000u);
}

TEST(ProbeTree, EntriesLinkNodesByName) {
  TestGen<> gen;
  std::unique_ptr<ProbeTreeNode> root = CSpiceGen::NewProbeTreeNode();
  EXPECT_TRUE(root->name.empty());
  EXPECT_EQ(root->previous, nullptr);
  EXPECT_EQ(root->next, nullptr);

  // A probe on a fresh node reuses it; an instance on a fresh node links a new one.
  ProbeTreeNode* probed = gen.AddNodeProbe("V(1)", "k1", "top", root.get());
  EXPECT_EQ(probed, root.get());
  EXPECT_EQ(root->probes.at("k1"), "V(1)");
  EXPECT_EQ(gen.AddNodeProbe("V(2)", "k2", "top", root.get()), root.get());

  std::unique_ptr<ProbeTreeNode> fresh = CSpiceGen::NewProbeTreeNode();
  ProbeTreeNode* linked = gen.AddNodeInstance("X1", "sub", "inst", fresh.get());
  ASSERT_EQ(linked, fresh->next.get());
  EXPECT_EQ(linked->previous, fresh.get());
  EXPECT_EQ(linked->name, "sub");
  EXPECT_EQ(linked->instances.at("X1"), "inst");
  EXPECT_EQ(gen.AddNodeInstance("X2", "sub", "v", linked), linked);

  // A new name links a new node; a node already behind is replaced but stays valid.
  ProbeTreeNode* other = gen.AddNodeProbe("V(3)", "k", "other", root.get());
  ProbeTreeNode* third = gen.AddNodeProbe("V(4)", "k", "third", root.get());
  EXPECT_EQ(root->next.get(), third);
  EXPECT_EQ(other->probes.at("k"), "V(3)");
}

}  // namespace
