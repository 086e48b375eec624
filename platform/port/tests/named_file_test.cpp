// Reading a file the user names: whole when it is text, stopped at the first
// NUL byte or past the size cap, and told apart when it cannot be opened or read.
#include "port/named_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testkit/test_files.h"

namespace {

using port::NamedFileText;

class NamedFile : public testkit::InWorkFolder {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    testkit::WriteWholeFile(folder_ / name, text);
    return (folder_ / name).string();
  }
};

TEST_F(NamedFile, ATextFileIsReadWhole) {
  const NamedFileText file = port::ReadNamedFile(Write("a.txt", "one\r\ntwo"));
  EXPECT_TRUE(file.Ok());
  EXPECT_EQ(file.text, "one\r\ntwo");
}

TEST_F(NamedFile, StopsAtTheFirstNulByte) {
  const NamedFileText file = port::ReadNamedFile(Write("b.txt", std::string("text") + '\0' + "more"));
  EXPECT_EQ(file.stop, NamedFileText::kNulByte);
  EXPECT_EQ(file.reason, "not a text file (a NUL byte)");
  EXPECT_EQ(file.text, "text");
  EXPECT_EQ(port::ReadNamedFile("/dev/zero").stop, NamedFileText::kNulByte);
}

TEST_F(NamedFile, StopsPastTheSizeCap) {
  const std::string path = Write("c.txt", std::string(100, 'x'));
  EXPECT_TRUE(port::ReadNamedFile(path, 100).Ok());
  const NamedFileText file = port::ReadNamedFile(path, 99);
  EXPECT_EQ(file.stop, NamedFileText::kTooLarge);
  EXPECT_EQ(file.reason, "larger than 99 bytes");
  // An endless stream without NUL bytes ends at the cap too.
  EXPECT_NE(port::ReadNamedFile("/dev/urandom", 1 << 20).stop, NamedFileText::kEnd);
}

TEST_F(NamedFile, AMissingFileOrAFolderIsTold) {
  EXPECT_EQ(port::ReadNamedFile((folder_ / "none").string()).stop, NamedFileText::kCannotOpen);
  EXPECT_EQ(port::ReadNamedFile(folder_.string()).stop, NamedFileText::kCannotRead);
}

}  // namespace
