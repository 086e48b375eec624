// Error objects: references and chains, the two text styles, building from
// catalogue messages, reading error-log lines back.
#include "caught_error.h"
#include "ob/oberr.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ob/obconsole.h"
#include "ob/obdufsb.h"
#include "ob/oberrlog.h"
#include "ob/obmsg.h"
#include "ob/obmsgcmp.h"
#include "without_catalogues.h"

namespace fs = std::filesystem;

namespace {

// The folder lives exactly as long as the object, so anything a test writes through File() is gone
// when the test or fixture ends.
class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/oberr_testXXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~TempDir() { fs::remove_all(path_); }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// A copy of what one error says. Its strings are owned here, so it stays valid after the error is
// released, and a whole error can be compared with a single EXPECT_EQ.
struct Fields {
  std::string facility, routine, text;
  int number, severity;
  bool operator==(const Fields&) const = default;
};

// Reads just the given error and never follows its next pointer. A null string becomes "<null>",
// which keeps "no routine" distinct from an empty one in comparisons.
Fields Of(const errorObject* e) {
  auto s = [](const char* p) { return std::string(p != nullptr ? p : "<null>"); };
  // The values are matched to the members by position, so this order has to follow the declaration
  // of Fields.
  return {s(obErrFacility(e)), s(obErrRoutine(e)), s(obErrMessageText(e)), obErrNumber(e), obErrSeverity(e)};
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Fields;
// without it a failed comparison would print raw bytes.
void PrintTo(const Fields& f, std::ostream* os) {
  *os << "{" << f.facility << "|" << f.routine << "|" << f.text << "|" << f.number << "|" << f.severity << "}";
}

TEST(ObErr, ReleaseFreesOnlyUnretainedErrors) {
  errorObject* first = obErrCreate("r", "fac", 1, OB_SEV_ERROR, 0, "one");
  errorObject* second = obErrCreateSimple("fac", OB_SEV_NOTE, "two");
  // Chaining hands the caller's reference to second over to first instead of adding one, so
  // releasing first also gives up one reference to second.
  obErrChain(first, second);
  // The count of second goes from 1 to 2 here and back to 1 when the chain in front of it is
  // released, which is what the test checks next.
  obErrRetain(second);
  obErrRelease(first);  // frees first; second keeps its extra reference
  EXPECT_EQ(second->refCount, 1);
  EXPECT_STREQ(obErrMessageText(second), "two");
  obErrRelease(second);

  // Dropping the errors in front of one of the chain.
  errorObject* a = obErrCreateSimple("f", 0, "a");
  errorObject* b = obErrCreateSimple("f", 0, "b");
  errorObject* c = obErrCreateSimple("f", 0, "c");
  // obErrChain returns the head and appends at the end, so the nested calls give a, b, c.
  errorObject* head = obErrChain(obErrChain(a, b), c);
  // This releases a and moves head on to b, so the pointer a must not be used afterwards.
  obErrDropBefore(&head, b);
  EXPECT_EQ(head, b);
  EXPECT_EQ(head->next, c);
  errorObject* stranger = obErrCreateSimple("f", 0, "x");
  obErrDropBefore(&head, stranger);  // not in the chain: all of it goes
  EXPECT_EQ(head, nullptr);
  // The stranger never joined the chain, so it is still the test's own and needs its own release.
  obErrRelease(stranger);

  // Chaining never makes a loop.
  errorObject* x = obErrCreateSimple("f", 0, "x");
  errorObject* y = obErrCreateSimple("f", 0, "y");
  obErrChain(x, y);
  // Repeating a link that exists changes nothing. The reverse request returns y but leaves its
  // next pointer null, because x already leads to y. With one null argument the other error comes
  // back unchanged.
  EXPECT_EQ(obErrChain(x, y), x);
  EXPECT_EQ(obErrChain(y, x), y);
  EXPECT_EQ(y->next, nullptr);
  EXPECT_EQ(obErrChain(nullptr, x), x);
  EXPECT_EQ(obErrChain(x, nullptr), x);
  // One release is enough for both errors, since y still hangs behind x.
  obErrRelease(x);
}

TEST(ObErr, FormatsLongAndShortStyles) {
  errorObject* warning = obErrCreate("", "oblib", 1120, OB_SEV_WARNING, 0, "T");
  errorObject* routine = obErrCreate("in call to routine f()", "obMem", 0, OB_SEV_INTERNAL, 0, "bad");
  // With this facility the text is printed as it stands: neither a prefix nor the number 9 shows
  // up in either style.
  errorObject* plain = obErrCreate(nullptr, OB_ERR_USER_FORMATTED, 9, OB_SEV_ERROR, 0, "as is");
  // The long style spells the severity out and the short one uses a letter. In both, a number of 0
  // and an empty routine are left out together with their separators, as "obMem-Z" and "oblib:
  // Warning 1120: T" show.
  struct {
    errorObject* error;
    const char* longText;
    const char* shortText;
  } cases[] = {
      {warning, "oblib: Warning 1120: T", "oblib-W-1120: T"},
      {routine, "obMem: Internal Error: in call to routine f(): bad", "obMem-Z: in call to routine f(): bad"},
      {plain, "as is", "as is"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(obErrFormat(c.error, 1), c.longText);
    EXPECT_STREQ(obErrFormat(c.error, 0), c.shortText);
  }
  EXPECT_STREQ(obErrFormat(nullptr, 1), "");

  // A chain: each further error after "\n+".
  obErrChain(warning, routine);
  // The two errors were formatted singly before being chained. From here on warning prints both,
  // while routine, being the tail, still prints only itself.
  EXPECT_STREQ(obErrFormat(warning, 1),
               "oblib: Warning 1120: T\n+obMem: Internal Error: in call to routine f(): bad");
  EXPECT_STREQ(obErrFormat(warning, 0), "oblib-W-1120: T\n+obMem-Z: in call to routine f(): bad");

  // Contexts: standard error and log long, status line and alert short.
  EXPECT_STREQ(obErrText0(plain), "as is");
  EXPECT_STREQ(obErrText(routine, OB_ERRCTX_STATUS), "obMem-Z: in call to routine f(): bad");
  EXPECT_STREQ(obErrText(routine, OB_ERRCTX_LOG), "obMem: Internal Error: in call to routine f(): bad");
  // The style belongs to the context and not to an error, so it would outlast this test; it is set
  // back to short right after the check.
  obErrSetContextStyle(OB_ERRCTX_STATUS, 1);
  EXPECT_STREQ(obErrText(routine, OB_ERRCTX_STATUS), "obMem: Internal Error: in call to routine f(): bad");
  obErrSetContextStyle(OB_ERRCTX_STATUS, 0);
  // The copy belongs to the caller and is given back with free, unlike the texts returned by
  // obErrText, which are only read here.
  char* copy = obErrTextCopy(routine, OB_ERRCTX_ALERT);
  EXPECT_STREQ(copy, "obMem-Z: in call to routine f(): bad");
  std::free(copy);

  obErrAppendText(plain, "second line");
  EXPECT_STREQ(obErrMessageText(plain), "as is\nsecond line");
  // This also releases routine, which is chained behind warning; plain was never chained and is
  // released by itself.
  obErrRelease(warning);
  obErrRelease(plain);
}

TEST(ObErr, LocationTexts) {
  // A missing part, meaning a null or empty file name or a line of 0, is dropped along with its
  // comma. The message number is printed in each of these cases.
  EXPECT_STREQ(obLocMessage("", 0, 7), "message 7");
  EXPECT_STREQ(obLocMessage("a.src", 3, 7), "a.src, line 3, message 7");
  EXPECT_STREQ(obLocMessage("a.src", 0, 7), "a.src, message 7");
  EXPECT_STREQ(obLocMessage(nullptr, 4, 7), "line 4, message 7");
  EXPECT_STREQ(obLocRoutine("obFoo"), "in call to routine obFoo()");
  // An empty name gives null and not an empty string, so the result can be passed on as "no
  // routine".
  EXPECT_EQ(obLocRoutine(""), nullptr);
  EXPECT_STREQ(obLocLine("a.src", 2), "a.src, line 2");
  EXPECT_STREQ(obLocLine("a.src", 0), "a.src");
  EXPECT_EQ(obLocLine(nullptr, 2), nullptr);
  EXPECT_STREQ(obLocName("n"), "n");
  EXPECT_EQ(obLocName(""), nullptr);
}

// A catalogue of well-formed and malformed messages, compiled for the test.
class ObErrBuild : public ::testing::Test {
 protected:
  // Writes a header whose #define comments carry the messages, compiles it into errtest.obm and
  // opens the result. GoogleTest skips the test body if one of the ASSERT checks here fails.
  void SetUp() override {
    std::string source = dir_.File("errtest.h");
    // The stream is a temporary that is destroyed at the end of this statement, so the text is
    // flushed and the file closed before fopen reads it.
    std::ofstream(source) << "#define T_VERSION 0 /* \"1.0.0\" */\n"
                             "#define T_OK 1 /* \"[W]Disk %s full\" */\n"
                             "#define T_NO_BRACKET 2 /* \"Disk full\" */\n"
                             "#define T_NO_CLOSE 3 /* \"[W Disk full\" */\n"
                             "#define T_EMPTY_SEVERITY 4 /* \"[  ]Disk full\" */\n"
                             "#define T_NO_TEXT 5 /* \"[W]\" */\n"
                             "#define T_LETTER 6 /* \"[ I ]Note this\" */\n"
                             "#define T_LONG_SEVERITY 7 /* \"[W" + std::string(127, ' ') + "]Disk full\" */\n";
    std::FILE* in = std::fopen(source.c_str(), "r");
    ASSERT_NE(in, nullptr);
    obDufsBHandle* out = obDufsBFopen(dir_.File("errtest.obm").c_str(), "w");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(obMsgCompile(in, out, nullptr, nullptr), 0);
    // The compiled file has to be closed before obMsgFileOpen reads it, so that its whole content
    // is there.
    obDufsBClose(out);
    std::fclose(in);
    // The catalogue is opened without the ".obm" extension, and this same path is what the built
    // errors report as their facility.
    name_ = dir_.File("errtest");
    catalogue_ = obMsgFileOpen(name_.c_str(), nullptr, nullptr, nullptr, nullptr);
  }
  // Runs before the fixture's members are destroyed, so the catalogue is closed while its folder
  // still exists.
  void TearDown() override { obMsgFileClose(catalogue_); }

  TempDir dir_;
  std::string name_;
  // TearDown also runs when SetUp stops early, so the pointer needs a defined value from the
  // start.
  obMsgCatalogue* catalogue_ = nullptr;
};

TEST_F(ObErrBuild, TakesSeverityAndTextFromTheMessage) {
  // Message 1 is "[W]Disk %s full": the bracketed W turns into the warning severity and is cut
  // off, and "C:" fills the %s, which gives "Disk C: full".
  errorObject* e = obErrBuild("in call to routine w()", catalogue_, 1, "C:");
  EXPECT_EQ(Of(e), (Fields{name_, "in call to routine w()", "Disk C: full", 1, OB_SEV_WARNING}));
  EXPECT_EQ(e->next, nullptr);
  obErrRelease(e);

  e = obErrBuild(nullptr, catalogue_, 6);
  EXPECT_EQ(Of(e), (Fields{name_, "<null>", "Note this", 6, OB_SEV_NOTE}));
  obErrRelease(e);
}

TEST_F(ObErrBuild, MalformedMessagesGetAnExplanationInFront) {
  // Each fault has its own explanation number: no opening bracket 1101, no closing bracket 1104,
  // blank severity 1106, no text after the bracket 1107. An overlong severity part counts as one
  // without a closing bracket and so shares 1104.
  struct {
    int number;
    int explanation;
    const char* keptText;
  } cases[] = {
      {2, 1101, "Disk full"},
      {3, 1104, "[W Disk full"},
      {4, 1106, "[  ]Disk full"},
      {5, 1107, "[W]"},
      {7, 1104, nullptr},  // severity part longer than 127 characters
  };
  for (const auto& c : cases) {
    errorObject* e = obErrBuild("r", catalogue_, c.number);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(obErrFacility(e), "oblib");
    EXPECT_EQ(obErrNumber(e), c.explanation);
    // The explanation names the building function as its routine; the caller's "r" stays with the
    // error behind it.
    EXPECT_STREQ(obErrRoutine(e), "in call to routine obErrBuildVa()");
    ASSERT_NE(e->next, nullptr);
    // W and 127 blanks make 128 characters between the brackets, one more than is accepted. The
    // text has to be put together just as in SetUp.
    std::string kept = c.keptText != nullptr ? c.keptText : "[W" + std::string(127, ' ') + "]Disk full";
    // The second error keeps the raw message, brackets included, and gets the error severity even
    // where a W can be read, as in "[W]".
    EXPECT_EQ(Of(e->next), (Fields{name_, "r", kept, c.number, OB_SEV_ERROR}));
    EXPECT_EQ(e->next->next, nullptr);
    obErrRelease(e);
  }
}

// Without the library's catalogue the explanation of a malformed message
// cannot be looked up: the lookup raises the catalogue's fixed error, and the
// malformed error built so far must not be left behind.
TEST_F(ObErrBuild, ExplanationThatCannotBeLookedUpLeavesNothingBehind) {
  // The checks further down run only where this condition holds; elsewhere the test passes its
  // folder to the helper and returns.
  if (!InCopyWithoutCatalogues()) {
    RunInCopyWithoutCatalogues(dir_.Path());
    return;
  }
  // Message 2 has no bracket and therefore needs an explanation. The release matters only if the
  // build returns after all; when the lookup raises, it is never reached.
  Caught caught = Catch([&] { obErrRelease(obErrBuild("r", catalogue_, 2)); });
  EXPECT_EQ(caught.errorClass, OB_ERRCLASS_ROUTINE);
  EXPECT_EQ(caught.facility, "oblib");
  EXPECT_EQ(caught.number, 1003);
}

TEST(ObErr, BrokenLibraryBuildMessageDoesNotRecurse) {
  // The library's own messages about building must not be looked up again
  // when they themselves are the broken ones: the fixed explanation is used.
  // A message that cannot be read at all arrives as the catalogue's
  // "internal message file error" text, which has no severity.
  errorObject* e = obErrBuild("r", obMsgLibFile(), 1109);
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(obErrFacility(e), "oblib");
  // Number 0 tells the fixed explanation apart from one looked up in the catalogue, which would
  // carry a number such as 1101.
  EXPECT_EQ(obErrNumber(e), 0);
  EXPECT_STREQ(obErrRoutine(e), "in call to routine obErrBuildVa()");
  EXPECT_STREQ(obErrMessageText(e),
               "Problem building internal Error Handling message.  Perhaps someone should not have "
               "alterned the oblib message file.");
  ASSERT_NE(e->next, nullptr);
  // The error for the requested message still follows, with its own number, so the reader can tell
  // which message was broken.
  EXPECT_EQ(obErrNumber(e->next), 1109);
  obErrRelease(e);
}

TEST(ObErr, ParsesLongStyleLines) {
  // A leading "+" or blanks are skipped, the severity word is matched without regard to case, and
  // an unknown word such as "Bogus" counts as an error. A missing number reads as 0. A field
  // starting with "in call to routine" becomes the routine; what follows is text, further colons
  // included.
  struct {
    const char* line;
    Fields expected;
  } cases[] = {
      {"oblib: Warning 1120: T", {"oblib", "<null>", "T", 1120, OB_SEV_WARNING}},
      {"+obMem: internal error: in call to routine f(): bad: worse",
       {"obMem", "in call to routine f()", "bad: worse", 0, OB_SEV_INTERNAL}},
      {"  fac: Bogus 12: text", {"fac", "<null>", "text", 12, OB_SEV_ERROR}},
      {"fac: Note: ", {"fac", "<null>", "", 0, OB_SEV_NOTE}},
  };
  for (const auto& c : cases) {
    errorObject* e = obErrParseLine(c.line);
    ASSERT_NE(e, nullptr) << c.line;
    EXPECT_EQ(Of(e), c.expected) << c.line;
    obErrRelease(e);
  }
  // The colon after the severity is required, so this is no error line, while "fac: Note: " above
  // is accepted with an empty text.
  EXPECT_EQ(obErrParseLine("fac: Error"), nullptr);
  EXPECT_EQ(obErrParseLine("no fields at all"), nullptr);
  EXPECT_EQ(obErrParseLine(nullptr), nullptr);
}

// Callback for obErrReadLog that adds one list per chain. It owns the chain it is given, so it
// copies the fields first and then releases it; returning 1 asks for the next chain.
int Collect(errorObject* chain, void* user) {
  auto* out = static_cast<std::vector<std::vector<Fields>>*>(user);
  std::vector<Fields> list;
  for (errorObject* e = chain; e != nullptr; e = e->next) list.push_back(Of(e));
  out->push_back(list);
  obErrRelease(chain);
  return 1;
}

TEST(ObErr, ReadsBackWhatTheErrorLogWrote) {
  TempDir dir;
  setenv("KRN_CREATE_ZQ731_ERR", "1", 1);
  setenv("OB_LOGDIR", dir.Path().c_str(), 1);
  // The folder and the ".exe" are stripped, so the log is written to netlist.err in OB_LOGDIR.
  obErrLogSetProgram("/opt/bin/netlist.exe");

  std::vector<Fields> written = {
      {"oblib", "<null>", "T", 1119, OB_SEV_WARNING},
      {"obRegexp", "in call to routine obRegexpCompile()", "unmatched ()", 0, OB_SEV_ERROR},
      {"obMem", "<null>", "Attempt to free unallocated space - 10", 0, OB_SEV_INTERNAL},
  };
  // The reverse of Of(): "<null>" turns back into a null routine, so what is read later can be
  // compared directly with what was written.
  auto make = [](const Fields& f) {
    return obErrCreate(f.routine == "<null>" ? nullptr : f.routine.c_str(), f.facility.c_str(), f.number,
                       f.severity, 0, f.text.c_str());
  };
  errorObject* single = make(written[0]);
  errorObject* chain = obErrChain(make(written[1]), make(written[2]));
  obErrLog(single);
  obErrLog(chain);
  // The log is closed before it is opened for reading, so that both entries are in the file by
  // then.
  obErrLogClose();
  obErrRelease(single);
  obErrRelease(chain);
  unsetenv("KRN_CREATE_ZQ731_ERR");

  std::FILE* log = std::fopen(dir.File("netlist.err").c_str(), "r");
  ASSERT_NE(log, nullptr);
  std::vector<std::vector<Fields>> read;
  EXPECT_EQ(obErrReadLog(log, Collect, &read), 1);
  std::fclose(log);
  // The lone error and the chain come back as two separate lists, which shows that the "+" lines
  // keep a chain together.
  std::vector<std::vector<Fields>> expected = {{written[0]}, {written[1], written[2]}};
  EXPECT_EQ(read, expected);
}

// Counts its calls in the int behind user. Returning 0 ends the reading, but the chain still has
// to be released here.
int StopAtFirst(errorObject* chain, void* user) {
  ++*static_cast<int*>(user);
  obErrRelease(chain);
  return 0;
}

TEST(ObErr, ReadLogJoinsContinuationsAndStopsWhenAsked) {
  TempDir dir;
  std::string path = dir.File("log.err");
  // The second line continues the text of the first, the "+" line adds an error to the same chain,
  // and the line without fields is skipped.
  std::ofstream(path) << "fac: Error 5: first\n"
                         "   : more of it\r\n"
                         "+fac: Note: detail\n"
                         "some other line\n"
                         "fac: Warning: second\n";
  std::FILE* log = std::fopen(path.c_str(), "r");
  std::vector<std::vector<Fields>> read;
  EXPECT_EQ(obErrReadLog(log, Collect, &read), 1);
  std::fclose(log);
  // A continuation is joined with a newline and keeps its leading blanks and colon, while the
  // carriage return at its end is dropped.
  std::vector<std::vector<Fields>> expected = {
      {{"fac", "<null>", "first\n   : more of it", 5, OB_SEV_ERROR}, {"fac", "<null>", "detail", 0, OB_SEV_NOTE}},
      {{"fac", "<null>", "second", 0, OB_SEV_WARNING}},
  };
  EXPECT_EQ(read, expected);

  log = std::fopen(path.c_str(), "r");
  int calls = 0;
  // The result is 0 because the callback stopped the reading. The file holds two chains, so a
  // count of 1 shows that the second was not delivered.
  EXPECT_EQ(obErrReadLog(log, StopAtFirst, &calls), 0);
  EXPECT_EQ(calls, 1);
  std::fclose(log);
}

}  // namespace
