// Reading a file the user names: whole when it is text, stopped at the first
// NUL byte or past the size cap, and told apart when it cannot be opened or read.
#include "port/named_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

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
  // A regular file over the cap is refused from its size, before a byte is
  // read (a sparse file reads as NUL bytes, which would stop the read first).
  const std::string big = Write("big.sym", "");
  std::filesystem::resize_file(big, port::kMaxNamedFileBytes + 1);
  const NamedFileText refused = port::ReadNamedFile(big);
  EXPECT_EQ(refused.stop, NamedFileText::kTooLarge);
  EXPECT_EQ(refused.text, "");
}

TEST_F(NamedFile, AMissingFileOrAFolderIsTold) {
  EXPECT_EQ(port::ReadNamedFile((folder_ / "none").string()).stop, NamedFileText::kCannotOpen);
  EXPECT_EQ(port::ReadNamedFile(folder_.string()).stop, NamedFileText::kCannotRead);
}

// A file the program finds by itself is read only when it is a regular file:
// a FIFO ends at once instead of waiting for a writer, and a device is not read.
TEST_F(NamedFile, TheRegularFileReaderTakesRegularFilesOnly) {
  const std::string text = Write("model.mod", ".model n nmos\n");
  const NamedFileText file = port::ReadRegularFile(text);
  EXPECT_TRUE(file.Ok()) << file.reason;
  EXPECT_EQ(file.text, ".model n nmos\n");
  std::filesystem::create_symlink(text, folder_ / "link.mod");
  EXPECT_TRUE(port::ReadRegularFile((folder_ / "link.mod").string()).Ok());

  const std::string fifo = (folder_ / "fifo.mod").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string device = (folder_ / "zero.mod").string();
  const bool haveDevice = ::mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0;  // as /dev/zero
  for (const std::string& path : {fifo, folder_.string(), haveDevice ? device : fifo}) {
    const NamedFileText refused = port::ReadRegularFile(path);
    EXPECT_EQ(refused.stop, NamedFileText::kNotRegular) << path;
    EXPECT_EQ(refused.reason, "not a regular file") << path;
    std::string reason;
    EXPECT_FALSE(port::OpenRegularFile(path, reason).IsOpen()) << path;
    EXPECT_EQ(reason, "not a regular file") << path;
  }

  const NamedFileText missing = port::ReadRegularFile((folder_ / "none").string());
  EXPECT_EQ(missing.stop, NamedFileText::kCannotOpen);
  EXPECT_EQ(missing.reason, "cannot open the file: No such file or directory");
  EXPECT_EQ(port::ReadRegularFile(Write("nul.mod", std::string("a") + '\0')).stop, NamedFileText::kNulByte);
}

}  // namespace
