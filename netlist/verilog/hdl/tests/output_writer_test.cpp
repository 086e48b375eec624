#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include <verinet/log.h>
#include <verinet/program.h>

#include "hdl/names.h"
#include "hdl/output_writer.h"
#include "hdl/settings_file.h"
#include "model_fixture.h"
#include "port/textfile.h"
#include "testkit/test_files.h"

namespace fs = std::filesystem;

namespace {

using verinet::CVerilogOutputWriter;

const std::string kHeaderTail =
    "\n// Kelmar : db\n// By   : Kelmar to Verilog Netlister. Version 1.281_$Revision: 41193 $ build 697990\n"
    "// Verilog Netlist file\n\n";

class OutputWriter : public FreshRunInFolder {
 protected:
  CVerilogOutputWriter Writer(const std::string& path, bool multiFile) {
    return CVerilogOutputWriter(path, multiFile, "db", MakeErrorMessage, CNetlistLog::Instance(), "1ns/10ps");
  }

  // An entry streamed in two pieces: "module <name>;" and "endmodule".
  static void Stream(CVerilogOutputWriter& writer, const std::string& name) {
    writer.StreamModuleFile(name, [&](const kelmar2hdl::TextSink& sink) {
      sink("module " + name + ";\n");
      sink("endmodule\n");
    });
  }

  // Writes and returns what went to the console.
  std::string Write(CVerilogOutputWriter& writer, bool expected) {
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(writer.WriteOutputFiles(), expected);
    return ::testing::internal::GetCapturedStdout();
  }
};

TEST_F(OutputWriter, OneFileHoldsTheHeaderOnceAndEveryModuleAfterItsTimescale) {
  auto writer = Writer("out/net.v", false);
  writer.AddModuleFile("a", "module a;\nendmodule\n");
  writer.AddModuleFile("b", "module b;\nendmodule\n");
  writer.AddModuleFile("c", "module c;\nendmodule\n");
  fs::create_directory("out");
  EXPECT_EQ(Write(writer, true), "Writing out/net.v\n");
  const std::string preamble = "`timescale 1ns/10ps\n\n";
  EXPECT_EQ(testkit::ReadWholeFile("out/net.v"),
            "// File : out/net.v" + kHeaderTail + preamble + "module a;\nendmodule\n" + preamble +
                "module b;\nendmodule\n" + preamble + "module c;\nendmodule\n");
  const auto lint = testkit::RunProgram({"iverilog", "-g2005", "-o", "net.vvp", "out/net.v"}, folder_);
  EXPECT_EQ(lint.exitCode, 0) << lint.err;
  EXPECT_EQ(CGenaratedFilesContainer::Instance().GetFiles().count("out/net.v"), 1u);
}

TEST_F(OutputWriter, AnAnnotateEntryGoesToItsOwnFileBesideTheNetlist) {
  auto writer = Writer("out/net.v", false);
  writer.AddModuleFile("top", "module top;\nendmodule\n");
  writer.AddSeparateModuleFile("top_annotate", "module top_annotate;\nendmodule\n");
  fs::create_directory("out");
  EXPECT_EQ(Write(writer, true), "Writing out/top_annotate.v\nWriting out/net.v\n");
  EXPECT_EQ(testkit::ReadWholeFile("out/top_annotate.v"),
            "// File : out/net.v" + kHeaderTail + "`timescale 1ns/10ps\n\nmodule top_annotate;\nendmodule\n");
  EXPECT_EQ(testkit::ReadWholeFile("out/net.v").find("top_annotate"), std::string::npos);
}

TEST_F(OutputWriter, OneFilePerModuleInAFolderItCreates) {
  auto writer = Writer("a/b/c", true);
  writer.AddModuleFile("top", "module top;\nendmodule\n");
  writer.AddModuleFile("sub", "module sub;\nendmodule\n");
  EXPECT_EQ(Write(writer, true), "Writing a/b/c/top.v\nWriting a/b/c/sub.v\n");
  EXPECT_EQ(testkit::ReadWholeFile("a/b/c/sub.v"),
            "// File : a/b/c" + kHeaderTail + "`timescale 1ns/10ps\n\nmodule sub;\nendmodule\n");
  EXPECT_FALSE(fs::exists("a/b/c.v"));
}

TEST_F(OutputWriter, EntryNamesAreSafeAndUnique) {
  auto writer = Writer("out", true);
  for (const std::string module : {"U1", "U1", "U1", "../x", "a/b", "\\esc\\ "})
    writer.AddModuleFile(writer.EntryName(UnescapeName(module)), "// " + module + "\n");
  std::vector<std::string> names;
  for (const auto& entry : writer.GetEntries()) names.push_back(entry.name);
  EXPECT_EQ(names, (std::vector<std::string>{"U1", "vU1", "vvU1", ".._x", "a_b", "esc_"}));
  Write(writer, true);
  for (const char* file : {"U1.v", "vU1.v", "vvU1.v", ".._x.v", "a_b.v", "esc_.v"}) EXPECT_TRUE(fs::is_regular_file(fs::path("out") / file)) << file;
  EXPECT_FALSE(fs::exists("x.v"));
  EXPECT_FALSE(fs::exists("out/a"));
}

TEST_F(OutputWriter, TheReservedEntryComesFirst) {
  auto writer = Writer("net.v", false);
  writer.AddModuleFile("globals", "");
  writer.AddModuleFile("top", "module top;\nendmodule\n");
  writer.SetModuleFile("globals", "module globals;\nendmodule\n");
  writer.SetModuleFile("missing", "x");
  Write(writer, true);
  const std::string text = testkit::ReadWholeFile("net.v");
  EXPECT_LT(text.find("module globals"), text.find("module top"));
}

// Modules streamed into the netlist as they are made, among held ones and
// a file of its own: the netlist is the one the held texts would give, in
// entry order, and it is in place only once WriteOutputFiles has run.
TEST_F(OutputWriter, StreamedModulesReachTheNetlistInEntryOrder) {
  fs::create_directory("out");
  auto writer = Writer("out/net.v", false);
  Stream(writer, "a");
  writer.AddSeparateModuleFile("a_annotate", "module a_annotate;\nendmodule\n");
  Stream(writer, "b");
  writer.AddModuleFile("c", "module c;\nendmodule\n");
  Stream(writer, "d");  // after a held module: held as well
  EXPECT_FALSE(fs::exists("out/net.v"));
  EXPECT_EQ(Write(writer, true), "Writing out/a_annotate.v\nWriting out/net.v\n");
  const std::string preamble = "`timescale 1ns/10ps\n\n";
  std::string expected = "// File : out/net.v" + kHeaderTail;
  for (const char* name : {"a", "b", "c", "d"}) expected += preamble + "module " + name + ";\nendmodule\n";
  EXPECT_EQ(testkit::ReadWholeFile("out/net.v"), expected);
  EXPECT_EQ(std::distance(fs::directory_iterator("out"), fs::directory_iterator()), 2);  // no temporary file left
}

TEST_F(OutputWriter, TheReservedEntryComesBeforeStreamedModules) {
  auto writer = Writer("net.v", false);
  writer.AddModuleFile("globals", "");
  Stream(writer, "top");
  writer.SetModuleFile("globals", "module globals;\nendmodule\n");
  Write(writer, true);
  const std::string text = testkit::ReadWholeFile("net.v");
  EXPECT_LT(text.find("module globals"), text.find("module top"));
}

// With -mf a streamed module's file waits beside its target: a run that
// stops before WriteOutputFiles leaves neither the file nor a temporary one.
// A new output folder is filled under a temporary name and appears, whole,
// only then; an existing one gets each file in place.
TEST_F(OutputWriter, AStreamedModuleFileIsPutInPlaceByWriteOutputFilesOnly) {
  {
    auto dropped = Writer("out", true);
    Stream(dropped, "top");
    EXPECT_FALSE(fs::exists("out/top.v"));
  }
  EXPECT_TRUE(fs::is_empty("."));
  for (const bool existing : {false, true}) {
    auto writer = Writer("out", true);
    Stream(writer, "top");
    EXPECT_EQ(fs::exists("out"), existing);
    writer.AddModuleFile("sub", "module sub;\nendmodule\n");
    Stream(writer, "leaf");
    EXPECT_EQ(Write(writer, true), "Writing out/top.v\nWriting out/sub.v\nWriting out/leaf.v\n");
    EXPECT_EQ(testkit::ReadWholeFile("out/leaf.v"),
              "// File : out" + kHeaderTail + "`timescale 1ns/10ps\n\nmodule leaf;\nendmodule\n");
    EXPECT_EQ(std::distance(fs::directory_iterator("out"), fs::directory_iterator()), 3);
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);  // "out" alone
  }
}

// A folder that a killed run was filling beside the output folder is
// removed by the next run, which finds the output folder there and fills no
// folder of its own.
TEST_F(OutputWriter, AFolderAKilledRunWasFillingIsRemoved) {
  fs::create_directory("out");
  const pid_t child = ::fork();
  if (child == 0) {
    port::AtomicFileSet set;
    if (set.StageFolder("modules")) set.Add("modules/top.v").Write("module top;\n");
    ::raise(SIGKILL);
  }
  ::waitpid(child, nullptr, 0);
  ASSERT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 2);
  auto writer = Writer("out", true);
  Stream(writer, "top");
  EXPECT_EQ(Write(writer, true), "Writing out/top.v\n");
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);  // "out" alone
  EXPECT_TRUE(fs::is_regular_file("out/top.v"));
}

TEST_F(OutputWriter, AnEmptyListGivesTheHeaderOnly) {
  auto writer = Writer("net.v", false);
  Write(writer, true);
  EXPECT_EQ(testkit::ReadWholeFile("net.v"), "// File : net.v" + kHeaderTail);
}

struct ConflictRow {
  const char* label;
  std::string path;
  bool multiFile;
  std::string message;
};

class OutputConflicts : public OutputWriter, public ::testing::WithParamInterface<ConflictRow> {};

TEST_P(OutputConflicts, NothingIsWritten) {
  testkit::WriteWholeFile("file", "keep");
  fs::create_directory("folder");
  auto writer = Writer(GetParam().path, GetParam().multiFile);
  writer.AddModuleFile("top", "module top;\nendmodule\n");
  writer.AddSeparateModuleFile("top_annotate", "x");
  Stream(writer, "sub");  // held when the target cannot take it
  EXPECT_EQ(Write(writer, false), MakeErrorMessage(GetParam().message));
  EXPECT_EQ(testkit::ReadWholeFile("file"), "keep");
  EXPECT_TRUE(fs::is_empty("folder"));
  EXPECT_FALSE(fs::exists("top.v"));
  EXPECT_FALSE(fs::exists("top_annotate.v"));
  EXPECT_FALSE(fs::exists("sub.v"));
}

const ConflictRow kConflictRows[] = {
    {"FolderOntoAFile", "file", true, "cannot create output folder file because a file with the same name already exists"},
    {"FileOntoAFolder", "folder", false,
     "cannot create output file folder because a folder with the same name already exists"},
    {"FolderBelowAFile", "file/sub", true, "cannot create output folder file/sub"},
    {"NoOutputPath", "", false, "cannot create output file because no output path is given (-out)"},
    {"NoOutputFolder", "", true, "cannot create output folder "},
};

INSTANTIATE_TEST_SUITE_P(Paths, OutputConflicts, ::testing::ValuesIn(kConflictRows),
                         [](const ::testing::TestParamInfo<ConflictRow>& info) { return std::string(info.param.label); });

// The files of a run are one set: with one of them failing, the others are
// not put in place either.
TEST_F(OutputWriter, AModuleFileThatCannotBeOpenedFailsTheWholeSet) {
  auto writer = Writer("out", true);
  writer.AddModuleFile("good", "module good;\nendmodule\n");
  writer.AddModuleFile("bad", "x");
  writer.AddModuleFile("later", "module later;\nendmodule\n");
  fs::create_directories("out/bad.v/inside");  // a folder in the way of bad.v
  fs::create_directories("out/stuck.v/inside");
  Stream(writer, "stuck");  // refused before anything is written (not a regular file): kept as text
  const std::string console = Write(writer, false);
  EXPECT_NE(console.find("Cannot open out/bad.v: not a regular file\n"), std::string::npos) << console;
  EXPECT_NE(console.find("Cannot open out/stuck.v: not a regular file\n"), std::string::npos) << console;
  EXPECT_FALSE(fs::exists("out/good.v"));
  EXPECT_FALSE(fs::exists("out/later.v"));
}

// A new output folder appears whole or not at all: one of its module files
// failing (here: larger than the process may write), none is put in place.
TEST_F(OutputWriter, ANewFolderWithAFileThatCouldNotBeWrittenIsNotMade) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit {4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    auto writer = Writer("out", true);
    Stream(writer, "small");
    writer.StreamModuleFile("large", [](const kelmar2hdl::TextSink& sink) { sink(std::string(8192, ' ')); });
    Stream(writer, "later");
    ::testing::internal::CaptureStdout();
    const bool written = writer.WriteOutputFiles();
    ::testing::internal::GetCapturedStdout();
    std::size_t left = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(".")) ++left;
    ::_exit(written ? 1 : fs::exists("out") ? 2 : left != 0 ? 3 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);  // 2: a part of the folder was put in place; 3: something was left
}

TEST_F(OutputWriter, ANetlistThatCannotBeCreatedIsReported) {
  testkit::WriteWholeFile("plain", "x");
  auto writer = Writer("plain/net.v", false);
  writer.AddModuleFile("top", "module top;\nendmodule\n");
  EXPECT_EQ(Write(writer, false), "Cannot open plain/net.v: Not a directory\n");
}

}  // namespace
