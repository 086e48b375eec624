// Regular expressions: syntax, matching positions and groups, error texts.
#include "ob/obregexp.h"

#include <gtest/gtest.h>

#include <string>

#include "ob/obconsole.h"
#include "ob/oberr.h"
#include "ob/obmem.h"

namespace {

// "match" text of group n, "-" when the group is unset; "no" when no match.
std::string Group(const char* pattern, const char* subject, int n = 0) {
  // The pattern has to compile, because an error raised here is not caught by this helper.
  // Patterns that must be refused go through ErrorOf instead.
  obRegexpT* r = obRegexpCompile(pattern);
  obRegexpMatch m;
  std::string result = "no";
  if (obRegexpExec(r, &m, subject)) {
    // An unset group has null pointers, which is different from a group that matched nothing.
    // "(a)(b)?c" on "ac" leaves group 2 unset and gives "-", while "()x" on "x" sets group 1 to an
    // empty range and gives "".
    if (m.start[n] == nullptr || m.end[n] == nullptr) {
      result = "-";
    } else {
      result = std::string(m.start[n], m.end[n]);
    }
  }
  obMemFree(r);
  return result;
}

// The text of the error a call raises, or "" when it raises none.
template <class F>
std::string ErrorOf(F&& body) {
  // obErrCatch returns 0 when body raised nothing, and otherwise the class of the error. The error
  // is then pending and must be taken and released here, or it would outlive this call.
  int cls = obErrCatch(OB_ERRCLASS_ALL, body);
  if (cls == 0) return "";
  errorObject* error = obErrTakePending();
  EXPECT_EQ(cls, OB_ERRCLASS_ROUTINE);
  EXPECT_STREQ(obErrFacility(error), "obRegexp");
  EXPECT_EQ(obErrSeverity(error), 0);
  // The text is copied into a std::string before the release below, so the result does not depend
  // on the error object.
  std::string text = obErrMessageText(error) ? obErrMessageText(error) : "";
  obErrRelease(error);
  return text;
}

// The table pins the choice between possible matches. The leftmost start wins, then the first
// alternative that fits rather than the longest: "a|ab" on "ab" gives "a". Repeats take as much as
// they can, so "a.*b" on "a1b2b3" runs to the second b. A repeat sign with no operand before it,
// as in "*abc", is an ordinary character.
TEST(ObRegexp, MatchesTable) {
  struct {
    const char* pattern;
    const char* subject;
    int group;
    const char* expected;
  } cases[] = {
      {"a*b", "aaab", 0, "aaab"},
      {"a*b", "xxb", 0, "b"},
      {"a|ab", "ab", 0, "a"},
      {"ab|a", "ab", 0, "ab"},
      {"(a)(b)?c", "ac", 1, "a"},
      {"(a)(b)?c", "ac", 2, "-"},
      {"(a)(b)?c", "abc", 2, "b"},
      {"*abc", "xabc", 0, "xabc"},
      {"+", "q", 0, "q"},
      {"^ab", "cab", 0, "no"},
      {"^ab", "abc", 0, "ab"},
      {"b$", "ab", 0, "b"},
      {"b$", "abc", 0, "no"},
      {"$", "abc", 0, ""},
      {"a.c", "xabcx", 0, "abc"},
      {"[a-c]+", "xxbcad", 0, "bca"},
      {"[^a-c]+", "abxyc", 0, "xy"},
      {"[]x]+", "a]x]b", 0, "]x]"},
      {"[-a]+", "b-a-c", 0, "-a-"},
      {"[a-]+", "b-a-c", 0, "-a-"},
      {"x[b-a]y", "xby", 0, "xby"},  // start one above the end: just the start
      {"ab+", "abbbc", 0, "abbb"},
      {"ab?c", "ac", 0, "ac"},
      {"abc*", "abccc", 0, "abccc"},
      {"(ab)*c", "ababc", 0, "ababc"},
      {"(ab)*c", "ababc", 1, "ab"},
      {"(ab)+$", "xabab", 0, "abab"},
      {"(a|b)*c", "abbac", 0, "abbac"},
      {"\\.\\*", "a.*b", 0, ".*"},
      {"a\\|b", "a|b", 0, "a|b"},
      {"x(y(z))", "wxyz", 1, "yz"},  // numbered by their opening parentheses
      {"x(y(z))", "wxyz", 2, "z"},
      {"x(y(z))", "wxyz", 3, "-"},
      {"(((((((((a)))))))))", "a", 9, "a"},
      {"a.*b", "a1b2b3", 0, "a1b2b"},
      {"a.*z", "a1b2b3", 0, "no"},
      {"()x", "x", 1, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Group(c.pattern, c.subject, c.group), c.expected)
        << c.pattern << " on " << c.subject << " group " << c.group;
  }
}

TEST(ObRegexp, CompileErrorTexts) {
  struct {
    const char* pattern;
    const char* text;
  } cases[] = {
      {"[z-a]", "invalid [] range"},
      {"a**", "nested *?+"},
      {"a+?", "nested *?+"},
      {"(a*)*", "*+ operand could be empty"},
      {"(a?)+", "*+ operand could be empty"},
      {"((((((((((a))))))))))", "too many ()"},
      {"(ab", "unmatched ()"},
      {"ab)", "junk on end"},
      {"[abc", "unmatched []"},
      {"ab\\", "trailing \\"},
  };
  for (const auto& c : cases) {
    // Should a pattern compile after all, the expression is freed and ErrorOf returns "", so the
    // case fails on its text without a leak.
    EXPECT_EQ(ErrorOf([&] { obMemFree(obRegexpCompile(c.pattern)); }), c.text) << c.pattern;
  }
  EXPECT_EQ(ErrorOf([] { obRegexpCompile(nullptr); }), "NULL argument");

  std::string huge(40000, 'a');
  EXPECT_EQ(ErrorOf([&] { obRegexpCompile(huge.c_str()); }), "regexp too big");
}

TEST(ObRegexp, ExecChecksItsArguments) {
  obRegexpT* r = obRegexpCompile("a");
  obRegexpMatch m;
  EXPECT_EQ(ErrorOf([&] { obRegexpExec(r, &m, nullptr); }), "NULL parameter");
  EXPECT_EQ(ErrorOf([&] { obRegexpExec(nullptr, &m, "a"); }), "NULL parameter");
  // Spoiling the first program byte makes obRegexpExec refuse the expression. This comes last
  // because r cannot be used for matching afterwards, though its block can still be freed.
  r->program[0] = 0;
  EXPECT_EQ(ErrorOf([&] { obRegexpExec(r, &m, "a"); }), "corrupted program");
  obMemFree(r);
}

TEST(ObRegexp, HintsOfTheCompiledExpression) {
  obRegexpT* r = obRegexpCompile("abc*");
  EXPECT_EQ(r->startChar, 'a');
  EXPECT_EQ(r->anchored, 0);
  obMemFree(r);

  r = obRegexpCompile("^x");
  EXPECT_EQ(r->anchored, 1);
  obMemFree(r);

  // A leading ".*" fixes no first character, so the hint is a literal that has to occur somewhere.
  // It is compared by pointer and length, here the 6 characters of "needle".
  r = obRegexpCompile(".*needle.*");
  ASSERT_NE(r->must, nullptr);
  EXPECT_EQ(std::string(r->must, r->mustLength), "needle");
  obRegexpMatch m;
  EXPECT_EQ(obRegexpExec(r, &m, "hay needle hay"), 1);
  EXPECT_EQ(obRegexpExec(r, &m, "hay hay"), 0);
  obMemFree(r);
}

}  // namespace
