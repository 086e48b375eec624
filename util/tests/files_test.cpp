/*
 * Checks the file helpers against real files: existence and folders, moving, permissions,
 * comparing, times, line reading, and the reader and writer classes. Tests that touch the disk use
 * the Files fixture and relative names in its work folder, so each sets up its own files. Simple
 * helpers report failure through their return value, whereas the reader, the writer and
 * MakeDirectory throw. RuntimeErrorOf turns what the reader and writer throw into text that can be
 * compared exactly.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "cpp/files.h"
#include "testkit/test_files.h"

namespace {

namespace fs = std::filesystem;
using testkit::ReadWholeFile;
using testkit::WriteWholeFile;

class Files : public testkit::InWorkFolder {};

// Runs the action and returns the message of a std::runtime_error. Other exception types pass
// through and fail the test, and the text for "no exception" matches none of the expected
// messages.
std::string RuntimeErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "(nothing thrown)";
}

TEST_F(Files, ExistenceAndFolders) {
  WriteWholeFile("f.txt", "x");
  EXPECT_TRUE(cpp::FileExists("f.txt"));
  EXPECT_FALSE(cpp::FileExists("."));
  EXPECT_FALSE(cpp::FileExists("missing"));
  EXPECT_TRUE(cpp::DirectoryExists("."));
  EXPECT_FALSE(cpp::DirectoryExists("f.txt"));
  EXPECT_TRUE(cpp::EnsureDirectory("a/b/c"));
  EXPECT_TRUE(cpp::DirectoryExists("a/b/c"));
  // A folder that already exists counts as success, but a file in its place or on the way to it
  // does not.
  EXPECT_TRUE(cpp::EnsureDirectory("a/b"));
  EXPECT_FALSE(cpp::EnsureDirectory("f.txt"));
  EXPECT_FALSE(cpp::EnsureDirectory("f.txt/below"));
  EXPECT_EQ(cpp::MakeDirectory("m/n").string(), "m/n");
  EXPECT_TRUE(cpp::DirectoryExists("m/n"));
  EXPECT_THROW(cpp::MakeDirectory("f.txt/x"), fs::filesystem_error);
  EXPECT_TRUE(cpp::CreateDir("one"));
  // CreateDir makes a single level, so the missing parent "two" makes it fail where
  // EnsureDirectory would create both.
  EXPECT_FALSE(cpp::CreateDir("two/three"));
  EXPECT_TRUE(cpp::RemoveTree("a"));
  EXPECT_FALSE(cpp::DirectoryExists("a"));
  // Removing what is no longer there reports false; RemoveFile below behaves the same way.
  EXPECT_FALSE(cpp::RemoveTree("a"));
  EXPECT_TRUE(cpp::RemoveFile("f.txt"));
  EXPECT_FALSE(cpp::RemoveFile("f.txt"));
}

TEST_F(Files, MoveOnlyWhenTheTargetIsAbsent) {
  WriteWholeFile("from", "new");
  WriteWholeFile("to", "old");
  EXPECT_FALSE(cpp::MoveFileIfAbsent("from", "to"));
  EXPECT_EQ(ReadWholeFile("from"), "new");
  EXPECT_EQ(ReadWholeFile("to"), "old");
  // Quotes around the name are stripped before the file is looked up.
  EXPECT_TRUE(cpp::MoveFileIfAbsent("\"from\"", "moved"));
  EXPECT_EQ(ReadWholeFile("moved"), "new");
  EXPECT_FALSE(cpp::FileExists("from"));
  EXPECT_FALSE(cpp::MoveFileIfAbsent("from", "elsewhere"));
}

TEST_F(Files, ReadOnlyIsTheOwnersWritePermission) {
  // A missing file counts as read-only, so false also means that the file exists.
  EXPECT_TRUE(cpp::IsReadOnly("missing"));
  WriteWholeFile("f", "x");
  ::chmod("f", 0666);
  EXPECT_FALSE(cpp::IsReadOnly("f"));
  // Nonzero means success here, the reverse of chmod.
  EXPECT_NE(cpp::SetReadOnly("f"), 0);
  struct stat status;
  ASSERT_EQ(::stat("f", &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0444u);
  EXPECT_TRUE(cpp::IsReadOnly("f"));
  EXPECT_NE(cpp::ClearReadOnly("f"), 0);
  ASSERT_EQ(::stat("f", &status), 0);
  // Going there and back does not restore the mode: 0666 loses every write bit and becomes 0444,
  // then only the owner's bit returns, giving 0644.
  EXPECT_EQ(status.st_mode & 0777, 0644u);
  EXPECT_FALSE(cpp::IsReadOnly("f"));
  EXPECT_EQ(cpp::SetReadOnly("missing"), 0);
  EXPECT_EQ(cpp::ClearReadOnly("missing"), 0);
  EXPECT_TRUE(cpp::IsReadWritable("f"));
  EXPECT_FALSE(cpp::IsReadWritable("missing"));
  EXPECT_TRUE(cpp::CanOpenForRead("f"));
  EXPECT_FALSE(cpp::CanOpenForRead(""));
  EXPECT_FALSE(cpp::CanOpenForRead("missing"));
}

TEST_F(Files, ComparingAndAppending) {
  WriteWholeFile("a", "line 1\r\nline 2\r\n");
  WriteWholeFile("copy", "line 1\r\nline 2\r\n");
  WriteWholeFile("lf", "line 1\nline 2\n");
  WriteWholeFile("longer", "line 1\r\nline 2\r\nmore");
  EXPECT_TRUE(cpp::FilesEqual("a", "copy"));
  EXPECT_TRUE(cpp::FilesEqual("a", "lf"));  // read as text
  // One file is the beginning of the other. Both orders are tried so that the end of either file
  // is noticed.
  EXPECT_FALSE(cpp::FilesEqual("a", "longer"));
  EXPECT_FALSE(cpp::FilesEqual("longer", "a"));
  EXPECT_FALSE(cpp::FilesEqual("a", "missing"));
  // The target does not exist yet and is created. Unlike the comparison, appending copies bytes,
  // so the CRs survive next to the plain LFs.
  EXPECT_TRUE(cpp::AppendFile("a", "target"));
  EXPECT_TRUE(cpp::AppendFile("lf", "target"));
  EXPECT_EQ(ReadWholeFile("target"), "line 1\r\nline 2\r\nline 1\nline 2\n");
  EXPECT_FALSE(cpp::AppendFile("missing", "target"));
}

TEST_F(Files, SizesAndTimes) {
  // The time text below is local time, so the zone must be fixed first.
  testkit::ScopedEnv tz("TZ", "UTC");
  tzset();
  WriteWholeFile("f", std::string(1536, 'x'));
  EXPECT_EQ(cpp::GetFileSize("f"), 1536u);
  // 1536 / 1024 = 1.5, shown with two decimals.
  EXPECT_EQ(cpp::GetFileSizeText("f"), "1.50 KB");
  EXPECT_EQ(cpp::GetFileSize("missing"), 0u);
  // The text form tells a missing file from an empty one, which the plain size of 0 cannot.
  EXPECT_EQ(cpp::GetFileSizeText("missing"), "");
  EXPECT_TRUE(cpp::SetModifiedTime("f", 1600000000));
  EXPECT_EQ(cpp::GetModifiedTime("f"), 1600000000);
  EXPECT_EQ(cpp::GetModifiedTimeText("f"), "2020-09-13 12:26");
  EXPECT_EQ(cpp::GetModifiedTime("missing"), 0);
  EXPECT_EQ(cpp::GetModifiedTimeText("missing"), "");
}

TEST(Lines, StreamReaderDropsTrailingControlCharacters) {
  std::istringstream in("one\r\ntwo \x01\r\n\nlast");
  std::string line;
  EXPECT_TRUE(cpp::ReadLine(in, line));
  EXPECT_EQ(line, "one");
  EXPECT_TRUE(cpp::ReadLine(in, line));
  // CR and \x01 are control characters and are cut from the end; the blank is not one and stays.
  EXPECT_EQ(line, "two ");
  EXPECT_TRUE(cpp::ReadLine(in, line));
  EXPECT_EQ(line, "");
  // The last line has no LF, so reading it also reaches the end of the stream. Only the text and
  // the eof state are checked, not the return value.
  cpp::ReadLine(in, line);
  EXPECT_EQ(line, "last");
  EXPECT_TRUE(in.eof());
  EXPECT_FALSE(cpp::ReadLine(in, line));
}

TEST_F(Files, CStreamReaderTakesLinesOfAnyLength) {
  const std::string longLine(10000, 'a');
  WriteWholeFile("f", longLine + "\r\nshort\n\nend");
  std::FILE* file = std::fopen("f", "rb");
  ASSERT_NE(file, nullptr);
  std::string line;
  EXPECT_TRUE(cpp::ReadLine(line, file));
  EXPECT_EQ(line, longLine);
  EXPECT_TRUE(cpp::ReadLine(line, file));
  EXPECT_EQ(line, "short");
  EXPECT_TRUE(cpp::ReadLine(line, file));
  EXPECT_EQ(line, "");
  // An unterminated last line still counts as a line; the call after it returns false.
  EXPECT_TRUE(cpp::ReadLine(line, file));
  EXPECT_EQ(line, "end");
  EXPECT_FALSE(cpp::ReadLine(line, file));
  std::fclose(file);
}

TEST_F(Files, ByteReaderEndsAsItsBufferDoes) {
  WriteWholeFile("empty", "");
  cpp::CFileReader empty("empty");
  EXPECT_EQ(RuntimeErrorOf([&] { empty.Get(); }), "Unexpected end of file");

  // 8191 bytes and a LF make 8192. Running out exactly there gives "End of file", while the files
  // of 0 and 8193 bytes give "Unexpected end of file".
  WriteWholeFile("exact", std::string(8191, 'x') + "\n");
  cpp::CFileReader exact("exact");
  EXPECT_EQ(exact.FileName(), "exact");
  for (int i = 0; i < 8191; ++i) ASSERT_EQ(exact.Get(), 'x');
  EXPECT_EQ(exact.LineNumber(), 1);
  EXPECT_EQ(exact.Get(), '\n');
  // Counting starts at 1 and goes up when the LF itself is read, not at the first byte of the next
  // line.
  EXPECT_EQ(exact.LineNumber(), 2);
  EXPECT_EQ(RuntimeErrorOf([&] { exact.Get(); }), "End of file");

  WriteWholeFile("longer", std::string(8193, 'y'));
  cpp::CFileReader longer("longer");
  for (int i = 0; i < 8193; ++i) ASSERT_EQ(longer.Get(), 'y');
  EXPECT_EQ(RuntimeErrorOf([&] { longer.Get(); }), "Unexpected end of file");

  EXPECT_EQ(RuntimeErrorOf([] { cpp::CFileReader("missing"); }), "missing: No such file or directory");
}

TEST_F(Files, ByteReaderPushesBackAnyNumberOfBytes) {
  WriteWholeFile("f", "a\nbc");
  cpp::CFileReader reader("f");
  const char a = reader.Get();
  const char lf = reader.Get();
  EXPECT_EQ(reader.LineNumber(), 2);
  // The bytes go back in the order they were read, so they come out reversed, the LF first.
  reader.Unget(a);
  reader.Unget(lf);
  EXPECT_EQ(reader.Get(), '\n');  // last in, first out
  EXPECT_EQ(reader.Get(), 'a');
  EXPECT_EQ(reader.LineNumber(), 2);  // the LF is not counted again
  EXPECT_EQ(reader.Get(), 'b');
  // The last byte pushed is for i = 2999, a '9', so the check below counts down. Afterwards 'c'
  // follows, which shows that the position in the file was not disturbed.
  for (int i = 0; i < 3000; ++i) reader.Unget(static_cast<char>('0' + i % 10));
  for (int i = 2999; i >= 0; --i) ASSERT_EQ(reader.Get(), static_cast<char>('0' + i % 10)) << i;
  EXPECT_EQ(reader.Get(), 'c');
}

TEST_F(Files, WriterThrowsTheSystemReason) {
  {
    cpp::CFileWriter writer("out", "wb");
    EXPECT_EQ(writer.PutChar('a'), 'a');
    EXPECT_EQ(writer.Write("bc", 2), 2u);
    writer.PutString("de");
    writer.Close();
    writer.Close();  // nothing open: nothing happens
    // After Close a write throws instead of being dropped silently.
    EXPECT_EQ(RuntimeErrorOf([&] { writer.PutChar('x'); }), "Bad file descriptor");
  }
  EXPECT_EQ(ReadWholeFile("out"), "abcde");

  // A stream whose descriptor has been closed underneath it.
  std::FILE* stream = std::fopen("closed", "wb");
  ASSERT_NE(stream, nullptr);
  ::close(::fileno(stream));
  cpp::CFileWriter broken(stream);
  // Large enough not to fit in the stream's buffer, so the failure shows in Write itself; a few
  // bytes could stay buffered until Close.
  const std::string big(100000, 'z');
  EXPECT_EQ(RuntimeErrorOf([&] { broken.Write(big.data(), big.size()); }), "Bad file descriptor");
  EXPECT_EQ(RuntimeErrorOf([&] { broken.Close(); }), "Bad file descriptor");
  EXPECT_EQ(RuntimeErrorOf([] { cpp::CFileWriter("no/such/folder/f", "wb"); }),
            "no/such/folder/f: No such file or directory");
}

TEST_F(Files, AutoDeleteRemovesEvenAReadOnlyFile) {
  WriteWholeFile("temp", "x");
  // On POSIX, removing a file depends on the permissions of its folder, not on its own. The second
  // block shows that an object without a file name does nothing on destruction.
  cpp::SetReadOnly("temp");
  { cpp::CAutoDeleteFile remove("temp"); }
  EXPECT_FALSE(cpp::FileExists("temp"));
  { cpp::CAutoDeleteFile nothing; }
}

}  // namespace
