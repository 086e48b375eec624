// Typed values: parsing and formatting by class, run-time enumerations,
// conversion rules, the validity check, string arrays and byte blocks.
#include "caught_error.h"
#include "ob/obtype.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "ob/obconsole.h"
#include "ob/oberr.h"
#include "ob/obmem.h"

namespace fs = std::filesystem;

namespace {

// The number raised when parsing text with type, or 0 with *value set.
int ParseNumber(obTypespec* type, const char* text, obValue* value = nullptr) {
  obValue v = nullptr;
  Caught r = CatchRoutine([&] { v = obTypeParse(type, text); });
  // With a value pointer the caller takes over the result and must free it for types that
  // allocate. Without one the result is freed here. After a raise v is still null, so the caller
  // receives null together with the number.
  if (value != nullptr) *value = v;
  else if (r.number == 0) obTypeFree(type, v);
  return r.number;
}

// The text is copied into the returned string before the buffer is freed, so the result stays
// valid on its own.
std::string Format(obTypespec* type, obValue value) {
  obStrBuf* buf = obStrBufNew(8);
  obTypeFormatBuf(type, value, buf);
  std::string text = obStrBufText(buf);
  obStrBufFree(buf);
  return text;
}

struct WordCase {
  obTypespec* type;
  const char* text;
  int error;    // 0: parses
  long value;   // when it parses
};

// The numbers separate the ways of failing: 1400 for text that is no number, 1401 for a number out
// of range, 1404 for no matching name and 1405 for more than one. So "5x" gives 1400, while "nan"
// reads as a number and gives 1401. A fraction is cut towards zero (-1.9 gives -1), and "k"
// multiplies by 1000, which puts "1k" inside obCharVT's range of 0 to 1023 and "2k" outside it.
TEST(ObType, WordTypesParseOrRaise) {
  const WordCase cases[] = {
      {obPositiveIntVT, "0", 1401, 0},
      {obPositiveIntVT, "1", 0, 1},
      {obUnsignedIntVT, "0", 0, 0},
      {obUnsignedIntVT, "-1", 1401, 0},
      {obIntVT, "-2147483648", 1401, 0},
      {obIntVT, "-2147483647", 0, -2147483647L},
      {obIntVT, "2147483647", 0, 2147483647L},
      {obIntVT, "2k", 0, 2000},
      {obIntVT, "1.9", 0, 1},
      {obIntVT, "-1.9", 0, -1},
      {obIntVT, "5x", 1400, 0},
      {obIntVT, "abc", 1400, 0},
      {obIntVT, "", 1400, 0},
      {obIntVT, "nan", 1401, 0},
      {obCharVT, "1k", 0, 1000},
      {obCharVT, "2k", 1401, 0},
      {obYesNoVT, "y", 0, 1},
      {obYesNoVT, "YES", 0, 1},
      {obYesNoVT, "1", 0, 1},
      {obYesNoVT, " no ", 0, 0},
      {obYesNoVT, "2", 1404, 0},
      {obYesNoVT, "maybe", 1404, 0},
      {obOnOffVT, "o", 1405, 0},
      {obOnOffVT, "ON", 0, 1},
      {obErrSevVT, "warn", 0, 3},
      {obErrSevVT, "Disabled", 0, 6},
      {obErrActionVT, "alert", 0, 1},
  };
  for (const auto& c : cases) {
    obValue v = nullptr;
    EXPECT_EQ(ParseNumber(c.type, c.text, &v), c.error) << obTypeName(c.type) << " '" << c.text << "'";
    // The value and the last parsed value are compared only after a successful parse, as a raise
    // delivers no value. Nothing is freed, because these types carry the number in the obValue
    // itself.
    if (c.error == 0) {
      EXPECT_EQ(obValueInt(v), c.value) << c.text;
      EXPECT_EQ(obTypeLastParsed(), v);
    }
  }
}

TEST(ObType, MessagesCarryTheirArguments) {
  EXPECT_NE(CatchRoutine([] { obTypeParse(obYesNoVT, "2"); }).text.find("No, Yes"), std::string::npos);
  EXPECT_NE(CatchRoutine([] { obTypeParse(obCharVT, "2k"); }).text.find("0 to 1023"), std::string::npos);
  // The text is one above the largest 64-bit integer, and the message must quote that limit.
  EXPECT_NE(CatchRoutine([] { obTypeParse(obInt64VT, "9223372036854775808"); }).text.find("9223372036854775807"),
            std::string::npos);
}

TEST(ObType, RunTimeEnumerationAndAmbiguousPrefix) {
  // The array and the strings are allocated one by one because the type takes them over and its
  // last release frees them. Literals or a local array would not survive that.
  char** names = static_cast<char**>(obMemMalloc(2 * sizeof(char*), "test names"));
  names[0] = strdup("on");
  names[1] = strdup("off");
  obTypespec* type = obTsEnumNew(strdup("onoff"), names, 2);
  EXPECT_EQ(type->refCount, 1);
  // "o" begins both names and is ambiguous. "of" leaves only "off", whose index 1 is the value.
  EXPECT_EQ(ParseNumber(type, "o"), 1405);
  obValue v = nullptr;
  EXPECT_EQ(ParseNumber(type, "of", &v), 0);
  EXPECT_EQ(obValueInt(v), 1);
  EXPECT_EQ(Format(type, obIntValue(0)), "on");
  // No name has index 7, so the number itself is shown between question marks instead of an error
  // being raised.
  EXPECT_EQ(Format(type, obIntValue(7)), "?7?");
  // The count goes to 2 and back to 1, so this first release must leave the record usable for the
  // check that follows.
  obTypespecRetain(type);
  obTypespecRelease(type);
  EXPECT_EQ(type->refCount, 1);
  obTypespecRelease(type);  // frees names, array, name and record
}

TEST(ObType, FlagSets) {
  // Each name stands for the bit at its index: a is 1, b is 2 and c is 4. "a + c" is therefore 5,
  // and formatting 5 gives the same text back.
  static const char* const kNames[] = {"a", "b", "c"};
  static const obEnumParams kParams{3, kNames};
  obTypespec flags{"abc_t", &obFlagsClass, &kParams, 1};
  obValue v = nullptr;
  EXPECT_EQ(ParseNumber(&flags, "a + c", &v), 0);
  EXPECT_EQ(obValueInt(v), 5);
  // Names and plain numbers may be mixed, with "|" as another separator: 1 | 4 is 5.
  EXPECT_EQ(ParseNumber(&flags, "a|4", &v), 0);
  EXPECT_EQ(obValueInt(v), 5);
  // Three names cover the bits up to 7, so 8 is a bit without a name and gets its own number, not
  // the 1404 of an unknown name.
  EXPECT_EQ(ParseNumber(&flags, "8"), 1407);
  EXPECT_EQ(ParseNumber(&flags, "a d"), 1404);
  EXPECT_EQ(Format(&flags, obIntValue(5)), "a + c");
  EXPECT_EQ(Format(&flags, obIntValue(0)), "");
}

// These types allocate their values, so every successful parse into v must be followed by
// obTypeFree with the matching type before v is used again.
TEST(ObType, OwnedValues) {
  obValue v = nullptr;
  // The lowest 64-bit integer is accepted, whereas obIntVT refuses the lowest 32-bit one.
  EXPECT_EQ(ParseNumber(obInt64VT, "-9223372036854775808", &v), 0);
  EXPECT_EQ(obInt64Get(static_cast<obInt64T*>(v)), INT64_MIN);
  EXPECT_EQ(Format(obInt64VT, v), "-9223372036854775808");
  obTypeFree(obInt64VT, v);
  EXPECT_EQ(ParseNumber(obInt64VT, "12x"), 1400);

  EXPECT_EQ(ParseNumber(obFloatVT, "4.7k", &v), 0);
  EXPECT_DOUBLE_EQ(*static_cast<double*>(v), 4700.0);
  EXPECT_EQ(Format(obFloatVT, v), "4700");
  // A float copy is a separate allocation, so both the copy and the source have to be freed.
  obValue copy = obTypeCopy(obFloatVT, v);
  EXPECT_NE(copy, v);
  obTypeFree(obFloatVT, v);
  obTypeFree(obFloatVT, copy);
  // For floats 1402 means unreadable text and 1403 a number that is not allowed. "nan" belongs to
  // the second group even for obFloatVT, which does accept negative numbers.
  EXPECT_EQ(ParseNumber(obFloatVT, ""), 1402);
  EXPECT_EQ(ParseNumber(obFloatVT, "1.5q"), 1402);
  EXPECT_EQ(ParseNumber(obPositiveFloatVT, "-1"), 1403);
  EXPECT_EQ(ParseNumber(obFloatVT, "nan"), 1403);

  EXPECT_EQ(ParseNumber(obStringUpperVT, "abc", &v), 0);
  EXPECT_STREQ(static_cast<char*>(v), "ABC");
  obTypeFree(obStringUpperVT, v);
  EXPECT_EQ(ParseNumber(obStringLowerVT, "AbC", &v), 0);
  EXPECT_STREQ(static_cast<char*>(v), "abc");
  obTypeFree(obStringLowerVT, v);
  EXPECT_EQ(ParseNumber(obStringNotEmptyVT, ""), 1408);
}

class FileTypes : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array and
    // not a literal.
    char pattern[] = "/tmp/obtype_testXXXXXX";
    dir_ = mkdtemp(pattern);
    // The temporary stream is destroyed at the end of the statement, so the file is written and
    // closed before a test looks at it.
    std::ofstream(dir_ + "/data.txt") << "x\n";
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string dir_;
};

TEST_F(FileTypes, ChecksAndMessages) {
  std::string file = dir_ + "/data.txt", missing = dir_ + "/none.txt";
  obValue v = nullptr;
  EXPECT_EQ(ParseNumber(obFileReadVT, file.c_str(), &v), 0);
  EXPECT_EQ(std::string(static_cast<char*>(v)), file);
  obTypeFree(obFileReadVT, v);
  EXPECT_EQ(ParseNumber(obFileReadVT, missing.c_str()), 1414);
  // A folder is refused like a missing file, since only a readable file will do.
  EXPECT_EQ(ParseNumber(obFileReadVT, dir_.c_str()), 1414);
  // A file to be written need not exist yet, and checking the name must not leave one behind.
  EXPECT_EQ(ParseNumber(obFileWriteVT, missing.c_str()), 0);
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_EQ(ParseNumber(obFileReadWriteVT, missing.c_str()), 0);
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_EQ(ParseNumber(obDirVT, dir_.c_str()), 0);
  EXPECT_EQ(ParseNumber(obDirVT, file.c_str()), 1418);
  EXPECT_EQ(ParseNumber(obDirWriteVT, dir_.c_str()), 0);
  EXPECT_EQ(ParseNumber(obDirWriteVT, missing.c_str()), 1419);
  EXPECT_EQ(ParseNumber(obFileNameVT, ""), 1415);
  EXPECT_EQ(ParseNumber(obFileNameVT, std::string(255, 'a').c_str()), 1415);
  // Only the test files are left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST(ObType, Conversions) {
  // A number that comes from another type is reported as out of range (1401), whereas the text "2"
  // parsed by the same type gives 1404.
  Caught r = CatchRoutine([] { obTypeConvert(obIntVT, obYesNoVT, obIntValue(3)); });
  EXPECT_EQ(r.number, 1401);
  EXPECT_EQ(obValueInt(obTypeConvert(obOnOffVT, obTrueFalseVT, obIntValue(1))), 1);
  EXPECT_EQ(obValueInt(obTypeConvert(obYesNoVT, obPositiveIntVT, obIntValue(1))), 1);
  EXPECT_EQ(CatchRoutine([] { obTypeConvert(obYesNoVT, obPositiveIntVT, obIntValue(0)); }).number, 1401);
  // Through text: an integer to a string, a string to an integer.
  obValue s = obTypeConvert(obIntVT, obStringVT, obIntValue(42));
  EXPECT_STREQ(static_cast<char*>(s), "42");
  EXPECT_EQ(obTypeLastParsed(), s);
  // Converting from s does not use it up. It still belongs to the test and is freed afterwards.
  EXPECT_EQ(obValueInt(obTypeConvert(obStringVT, obCharVT, s)), 42);
  obTypeFree(obStringVT, s);
  EXPECT_EQ(CatchRoutine([] { obTypeConvert(obStringVT, obIntVT, const_cast<char*>("x")); }).number, 1400);
  // No parser on the target side.
  EXPECT_EQ(CatchRoutine([] { obTypeConvert(obIntVT, obErrVT, obIntValue(1)); }).number, 1409);
  EXPECT_EQ(obTypeConvert(obIntVT, obVoidVT, obIntValue(1)), nullptr);
  // A registered converter wins, and a second registration replaces it.
  obTypeConverterAdd([](obTypespec*, obTypespec*, obValue) { return obIntValue(7); }, obIntVT, obYesNoVT);
  // The conversion of 3 now tells the cases apart: 7 would come from the first converter, 1 comes
  // from the second, and the built-in rule would raise 1401. The check of that rule at the top of
  // the test therefore has to run before these registrations.
  obTypeConverterAdd([](obTypespec*, obTypespec*, obValue) { return obIntValue(1); }, obIntVT, obYesNoVT);
  EXPECT_EQ(obValueInt(obTypeConvert(obIntVT, obYesNoVT, obIntValue(3))), 1);
}

TEST(ObType, ValueCheck) {
  obValue v = obIntValue(0);
  EXPECT_EQ(obTypeValueCheck(obPositiveIntVT, &v), 0);
  v = obIntValue(5);
  EXPECT_EQ(obTypeValueCheck(obPositiveIntVT, &v), 1);
  v = obIntValue(2);
  EXPECT_EQ(obTypeValueCheck(obYesNoVT, &v), 0);
  // An empty text is not valid where empty texts are refused; a missing
  // value is checked as one blank.
  v = const_cast<char*>("");
  EXPECT_EQ(obTypeValueCheck(obStringNotEmptyVT, &v), 0);
  EXPECT_EQ(obTypeValueCheck(obStringVT, &v), 1);
  v = nullptr;
  EXPECT_EQ(obTypeValueCheck(obStringNotEmptyVT, &v), 1);
  // A blank is a text that is not empty, but it is no number, so the same missing value passes
  // above and fails here.
  EXPECT_EQ(obTypeValueCheck(obFloatVT, &v), 0);
  double* d = obDoubleNew(-3.0);
  v = d;
  EXPECT_EQ(obTypeValueCheck(obPositiveFloatVT, &v), 0);
  EXPECT_EQ(obTypeValueCheck(obFloatVT, &v), 1);
  // v still points at this double during both checks, so it may be freed only after them.
  obTypeFree(obFloatVT, d);
  v = nullptr;
  EXPECT_EQ(obTypeValueCheck(obErrVT, &v), 1);
}

TEST(ObType, StringArrays) {
  obStrArray empty = obStrArraySplit("");
  EXPECT_EQ(obStrArrayCount(empty), 0);
  // The array ends with a null entry, which is there even when it holds no strings.
  EXPECT_EQ(empty[0], nullptr);
  obStrArrayFree(empty);

  // Blank, tab and newline all separate, and the newline at the end adds no empty fourth string.
  obStrArray words = obStrArraySplit("one two\tthree\n");
  ASSERT_EQ(obStrArrayCount(words), 3);
  EXPECT_STREQ(words[2], "three");
  // The text reads "a b" c\"d. Quotes keep a blank inside one string and are dropped, while a
  // backslash before a quote keeps the quote as a character.
  obStrArray quoted = obStrArraySplit("\"a b\" c\\\"d");
  ASSERT_EQ(obStrArrayCount(quoted), 2);
  EXPECT_STREQ(quoted[0], "a b");
  EXPECT_STREQ(quoted[1], "c\"d");
  obStrArray copy = static_cast<obStrArray>(obTypeCopy(obStrArrayVT, words));
  EXPECT_EQ(Format(obStrArrayVT, copy), "one two three");
  obTypeFree(obStrArrayVT, copy);
  obStrArrayFree(words);
  obStrArrayFree(quoted);
}

TEST(ObType, ByteBlocks) {
  // The block is longer than the 32 bytes that formatting shows, so the text must stop before the
  // first y while the count still says 40.
  std::string data = std::string(32, 'x') + "yyyyyyyy";
  obByteBlockID* block = obByteBlockNew(data.data(), data.size());
  EXPECT_EQ(Format(obByteBlockVT, block), "40 bytes: " + std::string(32, 'x') + "...");
  // Copying a block adds a reference instead of duplicating the bytes. Freeing the copy only takes
  // the count from 2 back to 1, so the data can still be read through block.
  obByteBlockID* same = static_cast<obByteBlockID*>(obTypeCopy(obByteBlockVT, block));
  EXPECT_EQ(same, block);
  EXPECT_EQ(block->refCount, 2);
  obTypeFree(obByteBlockVT, same);
  EXPECT_EQ(obByteBlockLength(block), 40u);
  EXPECT_EQ(std::memcmp(obByteBlockData(block), data.data(), 40), 0);
  obByteBlockRelease(block);
  obValue parsed = obTypeParse(obByteBlockVT, "abc");
  // The dots follow even when all the bytes are shown.
  EXPECT_EQ(Format(obByteBlockVT, parsed), "3 bytes: abc...");
  obTypeFree(obByteBlockVT, parsed);
}

TEST(ObType, ObjectsFormatByName) {
  errorObject* err = obErrCreateSimple("fac", 0, "broken");
  EXPECT_NE(Format(obErrVT, err).find("broken"), std::string::npos);
  obValue copy = obTypeCopy(obErrVT, err);
  EXPECT_EQ(err->refCount, 2);
  obTypeFree(obErrVT, copy);
  obErrRelease(err);
  EXPECT_EQ(Format(obTypespecVT, obYesNoVT), "yesNo_t");
  // Parsing a type from text gives null without raising, and the last parsed value becomes null
  // too.
  EXPECT_EQ(obTypeParse(obTypespecVT, "x"), nullptr);
  EXPECT_EQ(obTypeLastParsed(), nullptr);
}

}  // namespace
