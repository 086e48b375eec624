/*
 * Tests how message catalogues are opened, checked, searched, cached and closed. CatalogueTest
 * writes small sources, compiles them with obMsgCompile into a folder of its own and opens the
 * results by path without the extension; some tests then damage or rewrite the file to see which
 * error the next open or lookup raises. Catch turns a raised error into a Caught record, where an
 * error class of 0 means that nothing was raised. The remaining tests cover the severity tables
 * and the installed library catalogues, with the debug switch tried in a fresh process because it
 * is read once.
 */
#include "caught_error.h"
#include "ob/obmsg.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "ob/obconsole.h"
#include "ob/obdufsb.h"
#include "ob/oberr.h"
#include "ob/obmem.h"
#include "ob/obmsgcmp.h"

namespace fs = std::filesystem;

namespace {

// Stores a copy of the text. The 0 it returns becomes the result of obMsgText, as the Answer
// callback shows with another value.
int Keep(void* user, const char* text) {
  *static_cast<std::string*>(user) = text;
  return 0;
}

// Ignores the text and returns the caller's number, to prove that the callback's result is passed
// through.
int Answer(void* user, const char*) { return *static_cast<int*>(user); }

// Catalogues compiled from sources written by the tests, in a folder of
// their own, opened by path.
class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time apart. Tests within one process
    // reuse the same folder name, which is why TearDown empties it.
    dir_ = fs::temp_directory_path() / ("obmsg_test_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Closes whatever a test left open before its files go, so that no catalogue, shared by name,
    // is carried over into the next test.
    obMsgFileCloseAll();
    fs::remove_all(dir_);
    // Undoes the setting of NoVersionSwitchMakesAFailedCheckAWarning even when that test stops at
    // an assertion; otherwise later version checks would only warn.
    unsetenv("OB_MSGNOVERSION");
  }

  // Compiles `source` into <dir>/<name>.obm and returns the name to open it by.
  std::string Make(const std::string& name, const std::string& source) {
    std::string src = (dir_ / (name + ".h")).string();
    // The temporary stream is closed at the end of this statement, so the text is complete on disk
    // when fopen reads it.
    std::ofstream(src) << source;
    std::string obm = (dir_ / (name + ".obm")).string();
    std::FILE* in = std::fopen(src.c_str(), "r");
    obDufsBHandle* out = obDufsBFopen(obm.c_str(), "w");
    EXPECT_EQ(obMsgCompile(in, out, nullptr, nullptr), 0);
    // The catalogue must be closed before its name is returned, because callers open, shorten or
    // overwrite the file straight away.
    obDufsBClose(out);
    std::fclose(in);
    return (dir_ / name).string();
  }

  // Numbers 0, -1 and -2 carry the version, the identity and the compatibility string; 5 is an
  // ordinary message to look up.
  std::string Versioned(const char* version) {
    return std::string("#define V 0 /* \"") + version + "\" */\n#define I -1 /* \"cat\" */\n" +
           "#define C -2 /* \"1.0\" */\n#define M 5 /* \"[E]five %s\" */\n";
  }

  fs::path dir_;
};

TEST_F(CatalogueTest, LookupsWithArguments) {
  std::string name = Make("args", "#define A 1 /* \"[E]File %s not found\" */\n"
                                  "#define B 2 /* \"[W]%2$s before %1$d\" */\n"
                                  "#define C 3 /* \"plain\" */\n");
  obMsgCatalogue* c = obMsgFileOpen(name.c_str(), nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(c, nullptr);
  EXPECT_STREQ(obMsgGetFilename(c), name.c_str());

  std::string raw;
  // obMsgText delivers the stored text with its %s untouched; obMsgGenerate fills in the arguments
  // first.
  EXPECT_EQ(obMsgText(c, 1, Keep, &raw), 0);
  EXPECT_EQ(raw, "[E]File %s not found");
  int answer = 7;
  EXPECT_EQ(obMsgText(c, 3, Answer, &answer), 7);

  std::string formatted;
  EXPECT_EQ(obMsgGenerate(c, 1, Keep, &formatted, "a.txt"), 0);
  EXPECT_EQ(formatted, "[E]File a.txt not found");
  // Arguments are matched by position and not by their order in the text: %1$d takes 42 and %2$s
  // takes "name", although the string is printed first.
  EXPECT_STREQ(obMsgStatic(c, 2, 42, "name"), "[W]name before 42");

  // The result of obMsgString is a heap copy that the caller releases with obMemFree; that of
  // obMsgStatic is not released by the caller.
  char* copy = obMsgString(c, 1, "b.txt");
  EXPECT_STREQ(copy, "[E]File b.txt not found");
  obMemFree(copy);
  // obMsgString and obMsgStatic answer an unknown number with a fixed text that names it, whereas
  // obMsgText raises an error.
  char* missing = obMsgString(c, 99);
  EXPECT_STREQ(missing, "*** internal message file error; message #99");
  obMemFree(missing);
  EXPECT_STREQ(obMsgStatic(c, 98), "*** internal message file error; message #98");

  // A missing number raises 1021 of the library's catalogue.
  Caught caught = Catch([&] { obMsgText(c, 99, Keep, &raw); });
  EXPECT_EQ(caught.number, 1021);
  EXPECT_EQ(caught.errorClass, OB_ERRCLASS_ROUTINE);
  EXPECT_EQ(caught.facility, "oblib");
  EXPECT_NE(caught.text.find("#99"), std::string::npos) << caught.text;
}

TEST_F(CatalogueTest, ToBufferCutsLongTexts) {
  std::string name = Make("buf", "#define A 1 /* \"0123456789\" */\n#define B 2 /* \"%s!\" */\n");
  obMsgCatalogue* c = obMsgFileOpen(name.c_str(), nullptr, nullptr, nullptr, nullptr);
  char buffer[10];
  // Ten characters and the NUL need 11 bytes. A buffer of 10 gets nine characters, still
  // terminated, and the result 1 reports the cut; with 12 bytes the whole text fits and the result
  // is 0.
  EXPECT_EQ(obMsgToBuffer(c, 1, buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "012345678");
  char big[12];
  EXPECT_EQ(obMsgToBuffer(c, 1, big, sizeof big), 0);
  EXPECT_STREQ(big, "0123456789");
  EXPECT_EQ(obMsgToBuffer(c, 2, big, sizeof big, "abc"), 0);
  EXPECT_STREQ(big, "abc!");
}

TEST_F(CatalogueTest, LongTextsGrowTheStaticBuffer) {
  std::string name = Make("long", "#define A 1 /* \"%s\" */\n");
  obMsgCatalogue* c = obMsgFileOpen(name.c_str(), nullptr, nullptr, nullptr, nullptr);
  // A 1000-character argument has to come back whole, with nothing cut off as obMsgToBuffer would
  // do.
  std::string text(1000, 'z');
  EXPECT_EQ(std::string(obMsgStatic(c, 1, text.c_str())), text);
}

// Opening the same name twice yields one record with a count of 2. The first close lowers the
// count and leaves the catalogue usable; the second really closes it, after which a lookup through
// the old handle raises 1020 as a broken precondition.
TEST_F(CatalogueTest, SameNameIsSharedAndCounted) {
  std::string name = Make("shared", "#define A 1 /* \"[E]a\" */\n");
  obMsgCatalogue* first = obMsgFileOpen(name.c_str(), nullptr, nullptr, nullptr, nullptr);
  obMsgCatalogue* second = obMsgFileOpen(name.c_str(), nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->refCount, 2);
  obMsgFileClose(first);
  std::string raw;
  EXPECT_EQ(obMsgText(second, 1, Keep, &raw), 0);
  obMsgFileClose(second);
  Caught caught = Catch([&] { obMsgText(second, 1, Keep, &raw); });
  EXPECT_EQ(caught.number, 1020);
  EXPECT_EQ(caught.errorClass, OB_ERRCLASS_PRECONDITION);
  obMsgFileClose(second);  // not open any more: ignored
}

TEST_F(CatalogueTest, VersionChecks) {
  std::string name = Make("ver", Versioned("5.0.0"));
  struct Case {
    const char* identity;
    const char* compat;
    const char* min;
    const char* max;
    bool ok;
  };
  // The columns are identity, compatibility string, lowest and highest version, tried against
  // version 5.0.0; null skips that check. Both bounds are inclusive, and a short version such as
  // "5" is accepted as a lower bound for 5.0.0.
  const Case cases[] = {
      {"cat", "1.0", "5.0.0", nullptr, true},
      {nullptr, nullptr, "4.9.9", nullptr, true},  // versions are ordered as a whole
      {nullptr, nullptr, "5.0.1", nullptr, false},
      {nullptr, nullptr, "5", nullptr, true},
      {nullptr, nullptr, "6", nullptr, false},
      {nullptr, nullptr, nullptr, "5.0.0", true},
      {nullptr, nullptr, nullptr, "4.9.9", false},
      {nullptr, nullptr, "4.0.0", "5.1", true},
      {"dog", nullptr, nullptr, nullptr, false},
      {nullptr, "2.0", nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    Caught caught = Catch([&] {
      // If the open raises, control leaves the lambda before the close, so the count is balanced
      // in both kinds of case.
      obMsgCatalogue* cat = obMsgFileOpen(name.c_str(), c.identity, c.compat, c.min, c.max);
      obMsgFileClose(cat);
    });
    EXPECT_EQ(caught.errorClass == 0, c.ok) << (c.min ? c.min : "") << " " << (c.max ? c.max : "");
    if (!c.ok) {
      EXPECT_EQ(caught.number, 1007);
    }
  }
  // A catalogue without identity string fails whenever one is asked for.
  std::string bare = Make("bare", "#define M 5 /* \"[E]x\" */\n");
  EXPECT_EQ(Catch([&] { obMsgFileOpen(bare.c_str(), "cat", nullptr, nullptr, nullptr); }).number, 1007);
  // A failed check on a shared catalogue leaves its count alone.
  obMsgCatalogue* open = obMsgFileOpen(name.c_str(), nullptr, nullptr, nullptr, nullptr);
  // The catalogue is already open under this name, so the identity check runs against the shared
  // record and must fail without raising its count to 2.
  EXPECT_EQ(Catch([&] { obMsgFileOpen(name.c_str(), "dog", nullptr, nullptr, nullptr); }).number, 1007);
  EXPECT_EQ(open->refCount, 1);
}

// Version 1.0.0 is below the required 2.0.0, which would normally raise 1007. With OB_MSGNOVERSION
// set, the open returns a usable catalogue and only a warning appears on standard error.
TEST_F(CatalogueTest, NoVersionSwitchMakesAFailedCheckAWarning) {
  std::string name = Make("nover", Versioned("1.0.0"));
  setenv("OB_MSGNOVERSION", "1", 1);
  obMsgCatalogue* c = nullptr;
  testing::internal::CaptureStderr();
  Caught caught = Catch([&] { c = obMsgFileOpen(name.c_str(), nullptr, nullptr, "2.0.0", nullptr); });
  std::string shown = testing::internal::GetCapturedStderr();
  EXPECT_EQ(caught.errorClass, 0);
  ASSERT_NE(c, nullptr);
  EXPECT_NE(shown.find("Message file failed versioning check."), std::string::npos) << shown;
  EXPECT_STREQ(obMsgStatic(c, 5, "ok"), "[E]five ok");
}

TEST_F(CatalogueTest, BadFilesRaise) {
  EXPECT_EQ(Catch([&] { obMsgFileOpen(nullptr, nullptr, nullptr, nullptr, nullptr); }).number, 1001);
  std::string missing = (dir_ / "missing").string();
  Caught notFound = Catch([&] { obMsgFileOpen(missing.c_str(), nullptr, nullptr, nullptr, nullptr); });
  EXPECT_EQ(notFound.number, 1003);
  EXPECT_EQ(notFound.errorClass, OB_ERRCLASS_ROUTINE);

  // A block file whose header is not a catalogue's.
  std::string junk = (dir_ / "junk.obm").string();
  obDufsBHandle* h = obDufsBFopen(junk.c_str(), "w");
  // Fifteen 4-byte words are a header of the right size, 60 bytes, but the first word differs from
  // the 0x00010203 that a compiled catalogue starts with.
  int32_t words[15] = {0x01020304};
  obDufsBWrite(h, words, 15, 4);
  obDufsBClose(h);
  EXPECT_EQ(Catch([&] { obMsgFileOpen((dir_ / "junk").c_str(), nullptr, nullptr, nullptr, nullptr); }).number, 1005);

  // An index cut short.
  std::string name = Make("cut", "#define A 1 /* \"[E]a\" */\n#define B 2 /* \"[E]b\" */\n");
  // The last four bytes are the length word of the second index entry, so the index still
  // announces two entries but ends inside the second.
  fs::resize_file(name + ".obm", fs::file_size(name + ".obm") - 4);
  EXPECT_EQ(Catch([&] { obMsgFileOpen(name.c_str(), nullptr, nullptr, nullptr, nullptr); }).number, 1006);

  // An index entry whose text would run into the index.
  std::string damaged = Make("damaged", "#define A 1 /* \"[E]a\" */\n");
  {
    std::fstream file(damaged + ".obm", std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(-4, std::ios::end);
    // This replaces the length of the only entry. Its text starts at offset 60, and 60 +
    // 0x7FFFFFF0 exceeds the largest signed 32-bit value, so a range check that added them in 32
    // bits would overflow.
    int32_t huge = 0x7FFFFFF0;
    file.write(reinterpret_cast<const char*>(&huge), 4);
  }
  EXPECT_EQ(Catch([&] { obMsgFileOpen(damaged.c_str(), nullptr, nullptr, nullptr, nullptr); }).number, 1005);
}

// Files that the block-file reader itself refuses: it raises from inside the
// opening, and the half-filled catalogue record must not be left behind (the
// sanitizer build reports what leaked when the test program ends).
TEST_F(CatalogueTest, BlockFileTroubleLeavesNothingBehind) {
  std::string wideInts = {1, static_cast<char>(0x88)};  // int items of 8 bytes
  // Read low byte first, the lower four bytes are 0x00010203, the proper first word of a
  // catalogue; the last byte is what makes the value too wide, so simply dropping the upper half
  // would go unnoticed. The length is given because the literal contains NUL bytes.
  wideInts += std::string("\x03\x02\x01\x00\x00\x00\x00\x01", 8);  // does not fit 4 bytes
  const struct {
    const char* name;
    std::string bytes;
    int number;
  } files[] = {
      {"flags", "\x01\x66", 1301},
      {"version", "\x02\x84", 1300},
      {"widths", "\x01\xa4", 1302},
      {"overflow", wideInts, 1320},
  };
  // The bytes are written directly and not through obDufsB, as the block-file writer is not meant
  // to produce such headers.
  for (const auto& f : files) {
    std::ofstream(dir_ / (std::string(f.name) + ".obm"), std::ios::binary) << f.bytes;
    Caught caught = Catch([&] { obMsgFileOpen((dir_ / f.name).c_str(), nullptr, nullptr, nullptr, nullptr); });
    EXPECT_EQ(caught.number, f.number) << f.name;
    EXPECT_EQ(caught.errorClass, OB_ERRCLASS_ROUTINE) << f.name;
  }
}

// Overwrites the bytes of the first text (data offset 60) of a catalogue in place.
void Overwrite(const std::string& obm, const std::string& bytes) {
  // Opening for both input and output keeps the existing contents, so the bytes around the text
  // survive.
  std::fstream file(obm, std::ios::in | std::ios::out | std::ios::binary);
  // Data offsets start after the two lead bytes of a block file. The replacement has to be as long
  // as the old text, since the index keeps its length.
  file.seekp(2 + 60);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST_F(CatalogueTest, TheCacheHoldsTheLatest80Texts) {
  std::string source = "#define A 1 /* \"[E]old\" */\n";
  // Long texts, so that the stream's own buffer no longer holds the first.
  std::string filler(100, 't');
  // Numbers 2 to 81 give the 80 other texts needed to push the first one out.
  for (int n = 2; n <= 81; ++n) {
    source += "#define N" + std::to_string(n) + " " + std::to_string(n) + " /* \"" + filler + "\" */\n";
  }
  std::string name = Make("cache", source);
  obMsgCatalogue* c = obMsgFileOpen(name.c_str(), nullptr, nullptr, nullptr, nullptr);
  std::string text;
  // This lookup puts the old text into the cache before the file changes underneath it.
  obMsgText(c, 1, Keep, &text);
  EXPECT_EQ(text, "[E]old");
  Overwrite(name + ".obm", "[E]new");
  // Numbers 2 to 80 are 79 further texts, so together with number 1 the cache is exactly full.
  for (int n = 2; n <= 80; ++n) obMsgText(c, n, Keep, &text);
  obMsgText(c, 1, Keep, &text);
  EXPECT_EQ(text, "[E]old");  // still cached: 80 texts
  for (int n = 2; n <= 81; ++n) obMsgText(c, n, Keep, &text);
  obMsgText(c, 1, Keep, &text);
  EXPECT_EQ(text, "[E]new");  // pushed out by 80 others, read again
}

// Round 0 reads the old text, and the file is rewritten only after the close. A cached text that
// outlived its catalogue would show up as "[E]old" in round 1.
TEST_F(CatalogueTest, ClosingACatalogueDropsItsCachedTexts) {
  std::string name = Make("drop", "#define A 1 /* \"[E]old\" */\n");
  for (int round = 0; round < 3; ++round) {
    obMsgCatalogue* c = obMsgFileOpen(name.c_str(), nullptr, nullptr, nullptr, nullptr);
    std::string text;
    obMsgText(c, 1, Keep, &text);
    EXPECT_EQ(text, round == 0 ? "[E]old" : "[E]new");
    obMsgFileClose(c);
    Overwrite(name + ".obm", "[E]new");
  }
}

TEST(Severities, NamesAndLetters) {
  const char* names[] = {"Error", "Status", "Note", "Warning", "Fatal", "Internal Error", "Disabled"};
  const char letters[] = "ESIWFZD";
  for (int code = 0; code <= 6; ++code) {
    EXPECT_STREQ(obErrSevName(code), names[code]);
    EXPECT_EQ(obErrSevLetter(code), letters[code]);
    EXPECT_EQ(obErrSevFromName(names[code]), code);
    // Letters are looked up without regard to case, as are names further down. Whatever is unknown
    // falls back to code 0, Error.
    EXPECT_EQ(obErrSevFromLetter(std::tolower(letters[code])), code);
  }
  EXPECT_STREQ(obErrSevName(7), "Error");
  EXPECT_STREQ(obErrSevName(-1), "Error");
  EXPECT_EQ(obErrSevLetter(9), 'E');
  EXPECT_EQ(obErrSevFromName("internal error"), 5);
  EXPECT_EQ(obErrSevFromName("nonsense"), 0);
  EXPECT_EQ(obErrSevFromLetter('Q'), 0);
}

TEST(LibraryCatalogue, IsOpenedOnceAndCarriesTheLibraryTexts) {
  obMsgCatalogue* lib = obMsgLibFile();
  ASSERT_NE(lib, nullptr);
  // A second call returns the same record, so the library catalogue is shared by its users and is
  // not closed here.
  EXPECT_EQ(obMsgLibFile(), lib);
  EXPECT_STREQ(obMsgGetFilename(lib), "oblib");
  EXPECT_STREQ(obMsgStatic(lib, 1003, "x.obm"), "[E]Message file `x.obm' not found.");
  EXPECT_STREQ(obMsgStatic(lib, 1320, "f.bin", 8, 4),
               "[E]A value in block file `f.bin' does not fit: 8 bytes stored, 4 bytes available.");
  // A number the library's catalogue lacks gives its fixed text.
  std::string text;
  Caught caught = Catch([&] { obMsgText(lib, 4242, Keep, &text); });
  EXPECT_EQ(caught.text, "OBLIB Error 1021: Can't find message #4242 in message file oblib.obm!\n");
}

// With OB_MSGFILEDBG set, obMsgText hands the error text to the callback instead of raising 1021.
// The child prints that text for the parent to match and turns the check of its beginning into the
// exit status.
TEST(DebugSwitch, MissingNumbersBecomeText) {
  // The switch is read at the first open of a process: check it in a fresh one.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("OB_MSGFILEDBG", "1", 1);
        obMsgCatalogue* ov = obMsgFileOpen("ovlib", nullptr, nullptr, nullptr, nullptr);
        std::string text;
        obMsgText(ov, 4242, Keep, &text);
        std::fprintf(stderr, "%s", text.c_str());
        std::exit(text.find("OBLIB Error 1021: Can't find message #4242 in message file ") == 0 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "ovlib.obm");
}

}  // namespace
