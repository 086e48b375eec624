/*
 * These tests drive the block file routines from opening to closing: they write items and read
 * them back, or place hand-made bytes on disk to imitate files from machines with other byte
 * orders and item widths. A block file starts with two bytes, a version and a flags byte, and
 * positions are counted from the data behind them. The flags tell the reader how wide the stored
 * integers are and whether to reverse them. Calls expected to raise run inside Catch, so a test
 * can compare the error's number and class. The files live in a folder that the fixture makes and
 * removes around each test.
 */
#include "caught_error.h"
#include "ob/obdufsb.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ob/obconsole.h"
#include "ob/oberr.h"

namespace fs = std::filesystem;

namespace {

// Bit 0 of the flags byte: set in files written on a big-endian machine.
constexpr unsigned char kHostOrder = std::endian::native == std::endian::big ? 0x01 : 0x00;

class BlockFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folder.
    // Tests within one process reuse the name, which works because TearDown removes the folder.
    dir_ = fs::temp_directory_path() / ("obdufsb_test_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Writes the bytes as they are, without a block file header, so a test can build a wrong or
  // foreign header itself.
  void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<unsigned char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path dir_;
};

TEST_F(BlockFileTest, WrittenFileHasHostHeaderAndReadsBack) {
  std::string path = Path("data.bin");
  obDufsBHandle* w = obDufsBFopen(path.c_str(), "w");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(obDufsBTell(w), 0);
  int32_t ints[3] = {1, -2, 0x7FFFFFFF};
  int16_t shorts[2] = {-3, 300};
  int64_t big = -5000000000LL;
  EXPECT_EQ(obDufsBWrite(w, ints, 3, 4), 3);
  EXPECT_EQ(obDufsBWrite(w, shorts, 2, 2), 2);
  EXPECT_EQ(obDufsBWrite(w, &big, 1, 8), 1);
  EXPECT_EQ(obDufsBWriteString(w, "hello"), 1);
  // The string takes 6 bytes, a count byte and five letters. The two header bytes are not part of
  // the position.
  EXPECT_EQ(obDufsBTell(w), 12 + 4 + 8 + 6);
  obDufsBClose(w);

  std::vector<unsigned char> bytes = ReadBytes(path);
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes[0], 1);
  // 0x84 is bit 7, which a valid header must have, plus the value 1 in bits 2-3 for 4-byte ints.
  EXPECT_EQ(bytes[1], 0x84 | kHostOrder);

  obDufsBHandle* r = obDufsBFopen(path.c_str(), "r");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(obDufsBTell(r), 0);
  int32_t ints2[3] = {};
  int16_t shorts2[2] = {};
  int64_t big2 = 0;
  char text[256] = {};
  // The data holds no type marks, so the reads must follow the order and kinds of the writes.
  EXPECT_EQ(obDufsBRead(r, ints2, 3, OB_DUFSB_INT, 1), 3);
  EXPECT_EQ(obDufsBRead(r, shorts2, 2, OB_DUFSB_SHORT, 1), 2);
  EXPECT_EQ(obDufsBRead(r, &big2, 1, OB_DUFSB_INT64, 1), 1);
  EXPECT_EQ(obDufsBRead(r, text, 1, OB_DUFSB_STRING, 0), 1);
  EXPECT_EQ(ints2[1], -2);
  EXPECT_EQ(ints2[2], 0x7FFFFFFF);
  EXPECT_EQ(shorts2[0], -3);
  EXPECT_EQ(shorts2[1], 300);
  EXPECT_EQ(big2, -5000000000LL);
  EXPECT_STREQ(text, "hello");
  EXPECT_EQ(obDufsBRead(r, ints2, 1, OB_DUFSB_INT, 1), 0);  // at the end

  // Seeking counts from the data.
  EXPECT_EQ(obDufsBSeek(r, 4, SEEK_SET), 0);
  EXPECT_EQ(obDufsBRead(r, ints2, 1, OB_DUFSB_INT, 1), 1);
  EXPECT_EQ(ints2[0], -2);
  obDufsBRewind(r);
  EXPECT_EQ(obDufsBTell(r), 0);
  EXPECT_EQ(obDufsBRead(r, text, 3, OB_DUFSB_BYTES, 0), 3);
  EXPECT_EQ(obDufsBRead(r, text, 1, 7, 0), 0);  // unknown kinds read nothing
  obDufsBClose(r);
}

TEST_F(BlockFileTest, OtherByteOrderIsReversed) {
  // A file written on a machine of the other byte order.
  std::string path = Path("foreign.bin");
  // Flipping bit 0 claims the opposite order to the host's. On a little-endian machine the flags
  // become 0x85 and the items that follow are stored with the high byte first: 00 01 02 03 must
  // come back as 0x00010203.
  unsigned char flags = 0x84 | (kHostOrder ^ 0x01);
  WriteBytes(path, {1, flags, 0x00, 0x01, 0x02, 0x03, 0xFF, 0xFE, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00});
  obDufsBHandle* r = obDufsBFopen(path.c_str(), "r");
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->swap);
  int32_t value = 0;
  int16_t s = 0;
  int64_t big = 0;
  ASSERT_EQ(obDufsBRead(r, &value, 1, OB_DUFSB_INT, 1), 1);
  EXPECT_EQ(value, 0x00010203);
  ASSERT_EQ(obDufsBRead(r, &s, 1, OB_DUFSB_SHORT, 1), 1);
  EXPECT_EQ(s, -2);
  ASSERT_EQ(obDufsBRead(r, &big, 1, OB_DUFSB_INT64, 1), 1);
  EXPECT_EQ(big, 0x100);
  obDufsBClose(r);
}

// Reads one item of `kind` from a file with the given flags and item bytes
// (little-endian in the file, bit 0 clear).
template <class T>
Caught ReadForeign(const std::string& path, unsigned char flags, std::vector<unsigned char> item, int kind,
                   int signExtend, T* value) {
  std::vector<unsigned char> bytes{1, flags};
  bytes.insert(bytes.end(), item.begin(), item.end());
  {
    // The inner block closes the stream, and so flushes it, before the file is opened for reading.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  obDufsBHandle* r = obDufsBFopen(path.c_str(), "r");
  // Catching the error here lets the handle be closed even when the read raises. The count is
  // checked only if the read returns.
  Caught caught = Catch([&] { EXPECT_EQ(obDufsBRead(r, value, 1, kind, signExtend), 1); });
  obDufsBClose(r);
  return caught;
}

TEST_F(BlockFileTest, WiderFileItemsAreNarrowedWhenTheValueFits) {
  std::string path = Path("wide.bin");
  int32_t v = 0;
  // int width 8 (bits 2-3 = 2)
  EXPECT_EQ(ReadForeign(path, 0x88, {5, 0, 0, 0, 0, 0, 0, 0}, OB_DUFSB_INT, 1, &v).number, 0);
  EXPECT_EQ(v, 5);
  EXPECT_EQ(ReadForeign(path, 0x88, {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, OB_DUFSB_INT, 1, &v).number, 0);
  EXPECT_EQ(v, -2);
  // The item is 2^32. Keeping just its low four bytes would give 0, so the read must raise instead
  // of cutting it down.
  Caught tooBig = ReadForeign(path, 0x88, {0, 0, 0, 0, 1, 0, 0, 0}, OB_DUFSB_INT, 1, &v);
  EXPECT_EQ(tooBig.number, 1320);
  EXPECT_EQ(tooBig.errorClass, OB_ERRCLASS_ROUTINE);
  // A large negative number does not wrap to a small positive one.
  EXPECT_EQ(ReadForeign(path, 0x88, {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, OB_DUFSB_INT, 1, &v).number, 1320);

  // short width 4 (bit 4)
  int16_t s = 0;
  // 0x94 is 0x84 with bit 4 added: shorts take 4 bytes in the file while ints stay at 4.
  EXPECT_EQ(ReadForeign(path, 0x94, {0xFE, 0xFF, 0xFF, 0xFF}, OB_DUFSB_SHORT, 1, &s).number, 0);
  EXPECT_EQ(s, -2);
  EXPECT_EQ(ReadForeign(path, 0x94, {0x00, 0x00, 0x01, 0x00}, OB_DUFSB_SHORT, 1, &s).number, 1320);
  // Unsigned: 0xFFFFFFFE does not fit 2 bytes.
  EXPECT_EQ(ReadForeign(path, 0x94, {0xFE, 0xFF, 0xFF, 0xFF}, OB_DUFSB_SHORT, 0, &s).number, 1320);
}

TEST_F(BlockFileTest, NarrowerFileItemsAreWidened) {
  std::string path = Path("narrow.bin");
  int32_t v = 0;
  // int width 2 (bits 2-3 = 0)
  EXPECT_EQ(ReadForeign(path, 0x80, {0xFE, 0xFF}, OB_DUFSB_INT, 1, &v).number, 0);
  EXPECT_EQ(v, -2);
  // The same two bytes, FE FF, are -2 when the sign is extended and 65534 when it is not.
  EXPECT_EQ(ReadForeign(path, 0x80, {0xFE, 0xFF}, OB_DUFSB_INT, 0, &v).number, 0);
  EXPECT_EQ(v, 0xFFFE);
}

TEST_F(BlockFileTest, CountedStrings) {
  std::string path = Path("strings.bin");
  obDufsBHandle* w = obDufsBFopen(path.c_str(), "w");
  ASSERT_NE(w, nullptr);
  // The length is stored in one byte, so 255 characters is the most a string can have.
  std::string longest(255, 'x');
  EXPECT_EQ(obDufsBWriteString(w, longest.c_str()), 1);
  // A null string is written as a count of zero and reads back as an empty text, so the difference
  // between null and empty is lost.
  EXPECT_EQ(obDufsBWriteString(w, nullptr), 1);
  std::string tooLong(256, 'y');
  Caught caught = Catch([&] { obDufsBWriteString(w, tooLong.c_str()); });
  EXPECT_EQ(caught.number, 1312);
  EXPECT_EQ(caught.errorClass, OB_ERRCLASS_PRECONDITION);
  obDufsBClose(w);

  std::vector<unsigned char> bytes = ReadBytes(path);
  // Header, count byte, 255 letters and the zero count of the null string. The refused string must
  // have added nothing, not even its count byte.
  ASSERT_EQ(bytes.size(), 2u + 1 + 255 + 1);
  EXPECT_EQ(bytes[2], 255);
  EXPECT_EQ(bytes.back(), 0);

  obDufsBHandle* r = obDufsBFopen(path.c_str(), "r");
  // Room for the longest string and its terminating zero.
  char buffer[256];
  // For strings the item count plays no part: 0 is passed and one string is still read. The third
  // read returns 0 because the file has ended.
  EXPECT_EQ(obDufsBRead(r, buffer, 0, OB_DUFSB_STRING, 0), 1);
  EXPECT_EQ(std::string(buffer), longest);
  EXPECT_EQ(obDufsBRead(r, buffer, 0, OB_DUFSB_STRING, 0), 1);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(obDufsBRead(r, buffer, 0, OB_DUFSB_STRING, 0), 0);
  obDufsBClose(r);
}

TEST_F(BlockFileTest, BadModesAreRefusedBeforeTheFileIsTouched) {
  std::string path = Path("existing.bin");
  WriteBytes(path, {'k', 'e', 'e', 'p'});
  // Neither the usual "wb" nor an upper-case "W" is accepted. The mode has to be checked before
  // the file is opened, since opening for writing would empty it; the comparison after the loop
  // shows the old bytes are still there.
  for (const char* mode : {"a", "a+", "r+", "wb", "W"}) {
    Caught caught = Catch([&] { obDufsBFopen(path.c_str(), mode); });
    EXPECT_EQ(caught.number, 1306) << mode;
    EXPECT_EQ(caught.errorClass, OB_ERRCLASS_PRECONDITION) << mode;
  }
  EXPECT_EQ(ReadBytes(path), (std::vector<unsigned char>{'k', 'e', 'e', 'p'}));
  // Errors carry the texts of the library's catalogue.
  EXPECT_EQ(Catch([&] { obDufsBFopen(path.c_str(), "a"); }).text,
            "Can't open block file `" + path + "' with mode `a' (use r, w or w+).");
  EXPECT_FALSE(fs::exists(Path("new.bin")));
  // The error itself was checked above; what counts here is that no file was created.
  Catch([&] { obDufsBFopen(Path("new.bin").c_str(), "a"); });
  EXPECT_FALSE(fs::exists(Path("new.bin")));

  EXPECT_EQ(Catch([&] { obDufsBFopen(nullptr, "r"); }).number, 1311);
  EXPECT_EQ(Catch([&] { obDufsBFopen(path.c_str(), nullptr); }).number, 1311);
}

// A file that cannot be opened, or that ends inside the two header bytes, gives a null handle and
// no error. Callers therefore have to check the result as well as catch errors, which come from
// headers that are complete but wrong.
TEST_F(BlockFileTest, OpenFailuresReturnNull) {
  EXPECT_EQ(obDufsBFopen(Path("missing.bin").c_str(), "r"), nullptr);
  std::string shortFile = Path("short.bin");
  WriteBytes(shortFile, {1});
  EXPECT_EQ(obDufsBFopen(shortFile.c_str(), "r"), nullptr);
  // A folder that does not exist: nothing to create, nothing left behind.
  EXPECT_EQ(obDufsBFopen(Path("no/such/folder.bin").c_str(), "w"), nullptr);
}

TEST_F(BlockFileTest, BadHeadersRaise) {
  struct Case {
    std::vector<unsigned char> header;
    int number;
  };
  // The first byte must be 1, else 1300. 0x04 lacks bit 7 and gives 1301. 0xA4 and 0xC4 are 0x84
  // with bit 5 or bit 6 added, and either one gives 1302.
  for (const Case& c : {Case{{2, 0x84}, 1300}, Case{{1, 0x04}, 1301}, Case{{1, 0xA4}, 1302},
                        Case{{1, 0xC4}, 1302}}) {
    std::string path = Path("bad.bin");
    WriteBytes(path, c.header);
    Caught caught = Catch([&] { obDufsBFopen(path.c_str(), "r"); });
    EXPECT_EQ(caught.number, c.number);
    EXPECT_EQ(caught.errorClass, OB_ERRCLASS_ROUTINE);
  }
}

// Message texts normally come from the catalogue, which cannot supply one when it is itself the
// broken file. The error then gets number 1008 and a built-in text that names the original one,
// here 1300 for the version byte 2. The file is recognised by its name, in upper case too and
// whatever folder it is in.
TEST_F(BlockFileTest, TroubleWithTheLibraryCatalogueUsesTheFixedText) {
  std::string path = Path("OBLIB.OBM");
  WriteBytes(path, {2, 0x84});
  EXPECT_TRUE(obDufsBIsLibFile(path.c_str()));
  EXPECT_FALSE(obDufsBIsLibFile(Path("oblib.txt").c_str()));
  Caught caught = Catch([&] { obDufsBFopen(path.c_str(), "r"); });
  EXPECT_EQ(caught.number, 1008);
  EXPECT_EQ(caught.text,
            "OBLIB Error 1008: Error 1300 occured while trying to open or read the binary message file oblib.obm!\n");
}

TEST_F(BlockFileTest, HandlesAreChecked) {
  // A zeroed record lacks the mark of an open handle.
  obDufsBHandle fake{};
  Caught caught = Catch([&] { obDufsBTell(&fake); });
  EXPECT_EQ(caught.number, 1310);
  EXPECT_EQ(caught.errorClass, OB_ERRCLASS_PRECONDITION);
  EXPECT_EQ(Catch([&] { obDufsBAttach(nullptr, "r"); }).number, 1311);
  std::FILE* f = std::fopen(Path("attach.bin").c_str(), "wb");
  // The mode is refused before the header is written. The stream still belongs to the caller, who
  // closes it below.
  EXPECT_EQ(Catch([&] { obDufsBAttach(f, "a"); }).number, 1306);
  EXPECT_EQ(std::ftell(f), 0);  // nothing written
  std::fclose(f);
}

// A closed handle's memory is gone: the check must refuse it without reading
// it (the sanitizer build would report a read of freed memory). A record
// that merely carries the mark was never opened and is refused as well.
TEST_F(BlockFileTest, ClosedAndForgedHandlesAreRefused) {
  obDufsBHandle* closed = obDufsBFopen(Path("closed.bin").c_str(), "w");
  ASSERT_NE(closed, nullptr);
  obDufsBClose(closed);
  // Carries the right mark but never came from an open call, so the mark alone must not be enough
  // to pass.
  obDufsBHandle forged{};
  forged.valid = OB_DUFSB_VALID;
  int item = 0;
  const struct {
    const char* name;
    std::function<void(obDufsBHandle*)> use;
  } uses[] = {
      {"tell", [](obDufsBHandle* h) { obDufsBTell(h); }},
      {"read", [&](obDufsBHandle* h) { obDufsBRead(h, &item, 1, OB_DUFSB_INT, 0); }},
      {"write", [&](obDufsBHandle* h) { obDufsBWrite(h, &item, 1, sizeof item); }},
      {"seek", [](obDufsBHandle* h) { obDufsBSeek(h, 0, SEEK_SET); }},
      {"close", [](obDufsBHandle* h) { obDufsBClose(h); }},
  };
  // Closing is among the uses, so a second close of the same handle raises 1310 like the rest and
  // does not free the memory twice.
  for (obDufsBHandle* h : {closed, &forged}) {
    for (const auto& u : uses) {
      Caught caught = Catch([&] { u.use(h); });
      EXPECT_EQ(caught.number, 1310) << u.name << (h == closed ? " closed" : " forged");
      EXPECT_EQ(caught.errorClass, OB_ERRCLASS_PRECONDITION) << u.name;
    }
  }
}

TEST_F(BlockFileTest, AttachWorksOnAnOpenStream) {
  std::string path = Path("attached.bin");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fputs("xx", f);  // data before the block file
  // The header goes where the stream stands, behind the two letters, and not to the start of the
  // file. The handle has no path because only the stream was given.
  obDufsBHandle* w = obDufsBAttach(f, "w");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->path, nullptr);
  int32_t v = 42;
  obDufsBWrite(w, &v, 1, 4);
  obDufsBClose(w);

  f = std::fopen(path.c_str(), "rb");
  // The stream must stand on the header before attaching for reading, so the two letters are
  // skipped by hand.
  std::fseek(f, 2, SEEK_SET);
  obDufsBHandle* r = obDufsBAttach(f, "r");
  ASSERT_NE(r, nullptr);
  int32_t back = 0;
  EXPECT_EQ(obDufsBRead(r, &back, 1, OB_DUFSB_INT, 1), 1);
  EXPECT_EQ(back, 42);
  obDufsBClose(r);
}

}  // namespace
