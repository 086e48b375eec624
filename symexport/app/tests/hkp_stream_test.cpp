// The scrambled side-file stream: the written form, and reading it back in
// each header form.
#include "app/hkp_stream.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testkit/test_files.h"

namespace {

namespace fs = std::filesystem;
using testkit::ReadWholeFile;
using testkit::WriteWholeFile;

// Every character the reading stream buffer delivers.
std::string ReadThrough(const fs::path& path, bool* good = nullptr) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  // This text differs from every expected one, so a file that does not open cannot pass as an
  // empty one.
  if (file == nullptr) return "<cannot open>";
  pfdexp::hkpstreambuf buffer(file, true);
  // Asked before the first read, so the header must already have been judged in the constructor.
  if (good) *good = buffer.IsGood();
  std::string text;
  // The result is kept as an int, because as a char a byte of 0xFF could not be told from EOF.
  for (int c; (c = buffer.sbumpc()) != EOF;) text += static_cast<char>(c);
  std::fclose(file);
  return text;
}

// Built byte by byte because a string made from a literal would end at the first zero, and the
// header contains one.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string text;
  for (int b : bytes) text += static_cast<char>(b);
  return text;
}

class HkpStream : public testkit::InWorkFolder {};

// The key runs on from piece to piece: writes of one byte, of a few, and of
// more than the stream scrambles at once.
TEST_F(HkpStream, WritesHeaderKeyAndScrambledText) {
  std::string text = "first line\n\tsecond \"line\"\n" + std::string(70, 'x') + "\n";
  for (int i = 0; text.size() < 40000; ++i) text += "line " + std::to_string(i) + "\n";
  {
    pfdexp::ofhkpstream out("a.hkp");
    std::size_t at = 0;
    // These pieces add up to 21509 bytes; the text has at least 40000, so the last write below is
    // a large one too.
    for (std::size_t size : {1, 1, 7, 1500, 20000}) {
      out.write(text.data() + at, static_cast<std::streamsize>(size));
      at += size;
    }
    out << text.substr(at);
    // Closed before the file is read back, since buffered text could otherwise still be missing
    // from it.
    ASSERT_TRUE(out.close());
  }
  const std::string written = ReadWholeFile("a.hkp");
  ASSERT_GE(written.size(), 5u);
  EXPECT_EQ(written.substr(0, 4), Bytes({0x05, 0x06, 0x13, 0x00}));
  // Read as unsigned, so that a length byte above 127 would not turn into a huge size.
  const std::size_t length = static_cast<unsigned char>(written[4]);
  ASSERT_GE(length, 5u);
  ASSERT_LE(length, 29u);
  // Scrambling keeps the length: four header bytes, one length byte, the key, then one byte for
  // each byte of text.
  ASSERT_EQ(written.size(), 5 + length + text.size());
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The key repeats over the whole text, whatever the sizes of the writes. With a key of 7
    // bytes, text byte 9 uses key byte 2, which is at offset 7 of the file.
    const auto key = static_cast<unsigned char>(written[5 + i % length]);
    EXPECT_LT(key, 255);
    plain += static_cast<char>(written[5 + length + i] ^ key);
  }
  EXPECT_EQ(plain, text);
  EXPECT_EQ(ReadThrough("a.hkp"), text);
}

struct ReadRow {
  const char* name;
  std::string file;
  std::string text;
};

// A key of three bytes and "hi!" scrambled with it.
const std::string kShortForm = Bytes({0x05, 0x06, 0x13, 0x03, 0x10, 0x20, 0x30, 'h' ^ 0x10, 'i' ^ 0x20, '!' ^ 0x30});

// A fourth byte of zero means that the key length follows; otherwise that byte is the length
// itself, 3 in the short form. Four header bytes alone have no length byte and come back as plain
// text, and a length of zero leaves the rest unscrambled.
const ReadRow kReadRows[] = {
    {"PlainText", "plain text\nsecond line\n", "plain text\nsecond line\n"},
    {"FourBytesOfTheHeader", Bytes({0x05, 0x06, 0x13, 0x00}), Bytes({0x05, 0x06, 0x13, 0x00})},
    {"ShortFormKeyAtOffsetFour", kShortForm, "hi!"},
    {"NoKey", Bytes({0x05, 0x06, 0x13, 0x00, 0x00}) + "as is", "as is"},
    {"Empty", "", ""},
};

// WithParamInterface adds just the parameter; TestWithParam would bring in a second test base
// class beside the one of HkpStream.
class HkpStreamRead : public HkpStream, public ::testing::WithParamInterface<ReadRow> {};

TEST_P(HkpStreamRead, GivesTheText) {
  WriteWholeFile("f", GetParam().file);
  bool good = false;
  EXPECT_EQ(ReadThrough("f", &good), GetParam().text);
  EXPECT_TRUE(good);
}

INSTANTIATE_TEST_SUITE_P(Rows, HkpStreamRead, ::testing::ValuesIn(kReadRows),
                         [](const ::testing::TestParamInfo<ReadRow>& info) { return info.param.name; });

TEST_F(HkpStream, PeekTakeAndPutBack) {
  {
    pfdexp::ofhkpstream out("a.hkp");
    out << "abcdefgh";
  }
  std::FILE* file = std::fopen("a.hkp", "rb");
  ASSERT_NE(file, nullptr);
  pfdexp::hkpstreambuf buffer(file, true);
  EXPECT_EQ(buffer.sgetc(), 'a');
  // Asked twice, because peeking must not move the position.
  EXPECT_EQ(buffer.sgetc(), 'a');
  EXPECT_EQ(buffer.sbumpc(), 'a');
  EXPECT_EQ(buffer.sbumpc(), 'b');
  EXPECT_EQ(buffer.sputbackc('b'), 'b');
  EXPECT_EQ(buffer.sbumpc(), 'b');
  char rest[16] = {};
  // Two of the eight letters are taken, so 6 remain although 16 are asked for. The zeroed array
  // ends the text for the comparison below.
  EXPECT_EQ(buffer.sgetn(rest, sizeof rest), 6);
  EXPECT_EQ(std::string(rest), "cdefgh");
  EXPECT_EQ(buffer.sgetc(), EOF);
  std::fclose(file);
}

TEST_F(HkpStream, KeyBeyondTheHeaderFailsTheStream) {
  // Both files promise a longer key than they hold: 200 bytes with 150 present, and 20 with 3
  // present. No byte of such a file may come out as text.
  WriteWholeFile("long", Bytes({0x05, 0x06, 0x13, 0x00, 200}) + std::string(150, 'k'));
  WriteWholeFile("cut", Bytes({0x05, 0x06, 0x13, 0x00, 20, 1, 2, 3}));
  for (const char* name : {"long", "cut"}) {
    // Starts true, so the check below proves that the buffer reported the failure.
    bool good = true;
    EXPECT_EQ(ReadThrough(name, &good), "") << name;
    EXPECT_FALSE(good) << name;
  }
}

TEST_F(HkpStream, FailedWritesAreReported) {
  // On Linux this device opens normally and refuses each write as if the disk were full, so the
  // error arises in writing, not in opening.
  pfdexp::ofhkpstream full("/dev/full");
  full << std::string(10000, 'x');
  EXPECT_FALSE(full.close());
  EXPECT_TRUE(full.bad());

  pfdexp::ofhkpstream missing("no/such/folder/a.hkp");
  EXPECT_TRUE(missing.fail());
  missing << "text";
  // Closing must also report a stream that never opened, and the missing folders must not be
  // created on the way.
  EXPECT_FALSE(missing.close());
  EXPECT_FALSE(fs::exists("no"));
}

}  // namespace
