// The gen-design program: writes into a folder or a file, and refuses bad
// arguments with its usage text.
#include <gtest/gtest.h>

#include <filesystem>

#include "kelmar/Kelmar.h"
#include "testkit/test_files.h"

using namespace Kelmar;
namespace fs = std::filesystem;

// Exit codes tell the outcomes apart: 0 for a written design, 1 for a file that cannot be written,
// 2 for bad arguments. All checks are EXPECTs, so the folder is removed even after a failed one.
TEST(GenDesign, WritesIntoAFolderAndRejectsBadArguments) {
  const std::string program = testkit::ProgramPath("gen-design");
  const fs::path dir = testkit::FreshTestFolder("gendesign");
  testkit::ProgramRun run = testkit::RunProgram({program, "-c", "50", "-d", "1", "-p", dir.string()}, dir);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  CDBPI db;
  EXPECT_TRUE(db.OpenCDB(ProjectData{"", dir.string(), "tests", false}));
  EXPECT_TRUE(fs::is_regular_file(dir / "design.json"));

  run = testkit::RunProgram({program, "-c", "20", (dir / "small.json").string()}, dir);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(db.OpenCDB(ProjectData{"", (dir / "small.json").string(), "tests", false}));

  // The folder "missing" is not created here, so the arguments are well formed and only the
  // writing can fail.
  run = testkit::RunProgram({program, "-c", "20", (dir / "missing" / "x.json").string()}, dir);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("cannot write"), std::string::npos) << run.err;

  // The first entry spells out its type because the loop deduces the element type from it; the
  // plain braced lists then convert to it.
  for (std::vector<std::string> bad : {std::vector<std::string>{program},
                                       {program, "-c", "many", "x.json"},
                                       {program, "-c", "-5", "x.json"},
                                       {program, "-q", "x.json"},
                                       {program, "-c", "0", "x.json"}}) {
    run = testkit::RunProgram(bad, dir);
    EXPECT_EQ(run.exitCode, 2) << bad.back();
    EXPECT_NE(run.err.find("usage: gen-design"), std::string::npos);
  }
  fs::remove_all(dir);
}
