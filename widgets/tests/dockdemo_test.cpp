// dockdemo, the docking kit's test bench, run as a program: the layout file
// it reads and writes back. A screenshot makes it quit at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testkit/test_files.h"

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

class Dockdemo : public testkit::InWorkFolder {
 protected:
  testkit::ProgramRun Run(const std::string& layout) {
    return testkit::RunProgram({testkit::ProgramPath("dockdemo"), "--size", "800x600", "--layout", layout,
                                "--screenshot", (folder_ / "shot.png").string()},
                               folder_);
  }
  // Each line of the layout file as its window name and path.
  Texts Places() {
    Texts places;
    const std::string text = testkit::ReadWholeFile(folder_ / "layout.txt");
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
      const std::string line = text.substr(at, end - at);
      places.push_back(line.substr(0, line.find(',')) + " " + line.substr(line.rfind(',') + 1));
    }
    std::sort(places.begin(), places.end());
    return places;
  }
};

struct LayoutFile {
  const char* name;
  std::string text;
};

const Texts kDefaultPlaces = {"Console 13", "Pins 02", "Properties 03", "Symbol 12"};

class DockdemoLayout : public Dockdemo, public ::testing::WithParamInterface<LayoutFile> {};

// Whatever the file held, every window has a place, the default one here,
// and the file written back names all four.
TEST_P(DockdemoLayout, EveryWindowHasAPlaceAndIsWrittenBack) {
  testkit::WriteWholeFile(folder_ / "layout.txt", GetParam().text);
  const testkit::ProgramRun run = Run((folder_ / "layout.txt").string());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Places(), kDefaultPlaces);
}

const LayoutFile kLayoutFiles[] = {
    {"Empty", ""},
    {"OneLine", "Pins,1,0 0 200 400,Docked,02\n"},
    {"Garbage", "garbage\n\x01\x02 nonsense,,,\n\n"},
    // A line deeper than the cap is skipped like any malformed line: its
    // window goes to its default place.
    {"DeepLineSkipped", "Pins,1,0 0 200 400,Docked," + std::string(65, '0') +
                            "\nSymbol,1,200 0 600 400,Docked,12\nProperties,1,0 400 200 200,Docked,03\n"
                            "Console,1,200 400 600 200,Docked,13\n"},
    {"SixtyThousandDigits", "Symbol,1,200 0 600 400,Docked," + std::string(60000, '1') + "\n"},
};

INSTANTIATE_TEST_SUITE_P(Files, DockdemoLayout, ::testing::ValuesIn(kLayoutFiles),
                         [](const ::testing::TestParamInfo<LayoutFile>& info) { return info.param.name; });

TEST_F(Dockdemo, AMissingFileIsWrittenWithTheDefault) {
  const testkit::ProgramRun run = Run((folder_ / "layout.txt").string());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Places(), kDefaultPlaces);
}

// A file that is not text ends the run at once with a message and is left as it was.
TEST_F(Dockdemo, AFileWithANulByteIsRefusedAndKept) {
  const testkit::ProgramRun zero = Run("/dev/zero");
  EXPECT_EQ(zero.exitCode, 3);
  // (Qt may say something of its own first.)
  EXPECT_NE(zero.err.find("dockdemo: /dev/zero: not a text file (a NUL byte)\n"), std::string::npos) << zero.err;

  const std::string binary = std::string("Pins,1,0 0 200 400,Docked,02\n") + '\0' + "rest";
  testkit::WriteWholeFile(folder_ / "layout.txt", binary);
  const testkit::ProgramRun run = Run((folder_ / "layout.txt").string());
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(testkit::ReadWholeFile(folder_ / "layout.txt"), binary);
  EXPECT_FALSE(fs::exists(folder_ / "shot.png"));
}

}  // namespace
