/*
 * Checks the string helpers: comparison, search, keyword lookup, glob and number tests, copying,
 * tokenizing, and the growing obStrBuf. Most cases sit in small tables or in short sequences whose
 * steps build on the state left by the step before. The tokenizers come in two kinds: some return
 * the position to pass to the next call, while obStrTok remembers its position between calls and
 * is continued with a null text. Results that own memory are released by the function that belongs
 * to their allocator, which differs between helpers.
 */
#include "ob/obstr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "ob/obmem.h"

namespace {

// A null string equals only another null and sorts before a real string. In the counted
// comparisons a string that ends early sorts first, so "ab" against "ABC" gives -1 even with a
// count of 5, and a count of 0 compares nothing and gives 0.
TEST(ObStr, NullSafeComparisons) {
  const char* a = "abc";
  EXPECT_EQ(obStrEqual(nullptr, nullptr), 1);
  EXPECT_EQ(obStrEqual("a", nullptr), 0);
  EXPECT_EQ(obStrEqual(nullptr, "a"), 0);
  EXPECT_EQ(obStrEqual(a, a), 1);
  EXPECT_EQ(obStrEqual("abc", "abd"), 0);
  EXPECT_EQ(obStrCaseCmp(nullptr, "a"), -1);
  EXPECT_EQ(obStrCaseCmp("a", nullptr), 1);
  EXPECT_EQ(obStrCaseCmp(nullptr, nullptr), 0);
  EXPECT_EQ(obStrCaseEqual("Hello", "hELLO"), 1);
  EXPECT_EQ(obStrNCaseCmp("abc", "ABD", 2), 0);
  EXPECT_LT(obStrNCaseCmp("abc", "ABD", 3), 0);
  EXPECT_EQ(obStrNCaseCmp("ab", "AB", 5), 0);
  EXPECT_EQ(obStrNCaseCmp("ab", "ABC", 5), -1);
  EXPECT_EQ(obStrNCaseCmp("abc", "AB", 5), 1);
  EXPECT_EQ(obStrNCaseCmp("x", "y", 0), 0);
}

TEST(ObStr, Searches) {
  const char* s = "a.b.c";
  EXPECT_EQ(obStrChr(s, '.'), s + 1);
  // Searching for the character 0 finds the terminator, at offset 5 behind the five characters.
  // obStrCharIn below takes the other view and does not count the terminator as part of its set.
  EXPECT_EQ(obStrChr(s, 0), s + 5);
  EXPECT_EQ(obStrRChr(s, '.'), s + 3);
  EXPECT_EQ(obStrChr(nullptr, 'a'), nullptr);
  EXPECT_EQ(obStrStr(s, "b.c"), s + 2);
  EXPECT_EQ(obStrStr("ab", "abc"), nullptr);
  EXPECT_STREQ(obStrCaseStr("xxHeLLo", "hello"), "HeLLo");
  // The text decides the result, not the order of the set: b at offset 2 comes before c at offset
  // 4, although c is listed first.
  EXPECT_EQ(obStrFindAny(s, "cb"), s + 2);
  EXPECT_EQ(obStrFindAny("", "a"), nullptr);
  EXPECT_EQ(obStrCharIn(0, "abc"), 0);
  EXPECT_EQ(obStrCharIn('b', "abc"), 1);
}

// A result of 0 or more is the index of the one entry the word abbreviates, -1 means no entry fits
// and -2 that several do. "ver" begins both entries and gives -2, "verb" begins only entry 0, and
// the empty word begins both.
TEST(ObStr, MatchKeyword) {
  const char* table[] = {"verbose", "version"};
  struct Case {
    const char* word;
    int expected;
  } cases[] = {{"ver", -2}, {"verb", 0}, {"VERSION", 1}, {"x", -1}, {"", -2}, {"Verbose", 0}};
  for (const Case& c : cases) EXPECT_EQ(obStrMatchKeyword(c.word, table, 2), c.expected) << c.word;
  EXPECT_EQ(obStrMatchKeyword("ver", table, 0), -1);
  EXPECT_EQ(obStrMatchKeyword("vers", table, 1), -1);  // only the first entry is looked at
  const char* withNull[] = {"alpha", nullptr, "alps"};
  EXPECT_EQ(obStrMatchKeyword("al", withNull, 3), 0);  // the scan stops at the null entry
  const char* upper[] = {"Verbose", "version"};
  EXPECT_EQ(obStrMatchKeywordLower("VERB", upper, 2), -1);  // exact bytes against the lowered word
  EXPECT_EQ(obStrMatchKeywordLower("VERS", upper, 2), 1);
}

// A star takes any run, including an empty one, and a question mark takes exactly one character.
// In "a*c" on "abcbc" the star has to reach past the first c, because the pattern must cover the
// whole text. "a*?" fails on "a" since nothing is left for the question mark.
TEST(ObStr, Glob) {
  struct Case {
    const char* pattern;
    const char* text;
    int expected;
  } cases[] = {
      {"a*b?d", "axxbcd", 1}, {"a?", "a", 0},      {"*", "", 1},       {"a**", "a", 1},
      {"*c", "abc", 1},       {"*c", "", 0},       {"a*c", "abcbc", 1}, {"abc", "abd", 0},
      {"?", "", 0},           {"a*?", "a", 0},     {"*.txt", "x.txt", 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(obStrGlob(c.pattern, c.text), c.expected) << c.pattern << " / " << c.text;
  // A null pattern fits a null text, but a null text is not treated as an empty one: "*" matches
  // "" in the table and not null here.
  EXPECT_EQ(obStrGlob(nullptr, nullptr), 1);
  EXPECT_EQ(obStrGlob("*", nullptr), 0);
  EXPECT_EQ(obStrCaseGlob("A*B", "axxb"), 1);
  EXPECT_EQ(obStrGlob("A*B", "axxb"), 0);
}

// An exponent needs a digit before its e and another behind it, so "e5", "1e" and "1e+" fail. A
// lone "." passes, so a result of 1 does not promise that the text holds a digit.
TEST(ObStr, IsNumber) {
  struct Case {
    const char* text;
    int expected;
  } cases[] = {{"12", 1},  {"-1.5e+3", 1}, {".", 1},   {"+", 0},     {"1e", 0},  {"1e+", 0},
               {"1.2.3", 0}, {"", 0},      {"e5", 0},  {"1E5", 1},   {"1-", 0},  {"--1", 0},
               {"1.5e3.2", 0}};
  for (const Case& c : cases) EXPECT_EQ(obStrIsNumber(c.text), c.expected) << c.text;
  EXPECT_EQ(obStrIsNumber(nullptr), 0);
}

// The case and reverse helpers change the array in place and return it, so each line works on the
// result of the line before, and the argument must be writable.
TEST(ObStr, CaseAndCopies) {
  char s[] = "MiXeD 1";
  EXPECT_STREQ(obStrLower(s), "mixed 1");
  EXPECT_STREQ(obStrUpper(s), "MIXED 1");
  EXPECT_STREQ(obStrReverse(s), "1 DEXIM");
  EXPECT_EQ(obStrLower(nullptr), nullptr);

  char dst[8];
  // The filler shows how far a copy writes. With a size of 4, three characters and the terminator
  // land in dst[0] to dst[3], and dst[4] keeps its z.
  std::memset(dst, 'z', sizeof dst);
  EXPECT_STREQ(obStrNCopy(dst, "abcdef", 4), "abc");
  EXPECT_EQ(dst[4], 'z');
  EXPECT_STREQ(obStrNCopy(dst, nullptr, 4), "");
  dst[0] = 'q';
  obStrNCopy(dst, "abc", 0);  // a size of 0 writes nothing
  EXPECT_EQ(dst[0], 'q');

  char* tracked = obStrCpy("tracked");
  EXPECT_STREQ(tracked, "tracked");
  // The copy from obStrCpy goes back through obMemFree, while the results of obStrConcat and
  // obStrTrimDup below go to std::free. The two must not be exchanged.
  obMemFree(tracked);
  EXPECT_EQ(obStrCpy(nullptr), nullptr);
  char* both = obStrConcat("ab", "cd");
  EXPECT_STREQ(both, "abcd");
  std::free(both);

  char padded[] = "  \t text \n ";
  // The result points into the array itself, behind the leading blanks, so it must not be freed
  // and lives no longer than the array.
  EXPECT_STREQ(obStrTrim(padded), "text");
  char blanks[] = "   ";
  EXPECT_STREQ(obStrTrim(blanks), "");
  EXPECT_EQ(blanks[0], ' ');  // the first character is never overwritten
  char* trimmed = obStrTrimDup("  x y  ");
  EXPECT_STREQ(trimmed, "x y");
  std::free(trimmed);
}

TEST(ObStr, NextToken) {
  char tok[4];
  const char* text = "  ab,,abcdef, ";
  // Leading separators are skipped, and the returned position is on the separator that ended the
  // token, not behind it.
  const char* p = obStrNextToken(text, tok, sizeof tok, " ,");
  EXPECT_STREQ(tok, "ab");
  EXPECT_EQ(*p, ',');
  // The run ",," is skipped as a whole, so no empty token appears between the two commas.
  p = obStrNextToken(p, tok, sizeof tok, " ,");
  EXPECT_STREQ(tok, "abc");  // cut to size - 1, the token consumed whole
  EXPECT_STREQ(p, ", ");
  // With only separators left the result is null and the token is emptied. Null is what ends a
  // loop over the tokens.
  EXPECT_EQ(obStrNextToken(p, tok, sizeof tok, " ,"), nullptr);
  EXPECT_STREQ(tok, "");
}

TEST(ObStr, QuotedTokenEscapes) {
  char tok[64];
  // "a b\"c" rest -> a b"c
  const char* p = obStrNextQuotedToken("\"a b\\\"c\" rest", tok, sizeof tok, " ");
  // Unlike obStrNextToken, this one also skips the separator behind the token, so the position is
  // already on "rest".
  EXPECT_STREQ(tok, "a b\"c");
  EXPECT_STREQ(p, "rest");

  struct Case {
    const char* text;
    const char* token;
    const char* rest;
  } cases[] = {
      {"a\\\\b x", "a\\b", "x"},        // a marked backslash stands alone
      {"a\\nb x", "a\\nb", "x"},        // any other marked character keeps its backslash
      {"ab\\ x", "ab\\", "x"},          // a backslash that ends the token is kept
      {"ab\\", "ab\\", ""},             // ... also at the end of the text
      {"\"open end", "open end", ""},   // a quoted token that meets the end
      {"  \"\"  next", "", "next"},     // an empty quoted token
  };
  for (const Case& c : cases) {
    p = obStrNextQuotedToken(c.text, tok, sizeof tok, " ");
    EXPECT_STREQ(tok, c.token) << c.text;
    // A token that reaches the end of the text still returns a position, pointing at the
    // terminator. Null is kept for the case where no token was found.
    ASSERT_NE(p, nullptr) << c.text;
    EXPECT_STREQ(p, c.rest) << c.text;
  }
  EXPECT_EQ(obStrNextQuotedToken("   ", tok, sizeof tok, " "), nullptr);
  EXPECT_STREQ(tok, "");

  char small[4];
  // The token is cut after three characters, but scanning goes on: the escaped quote behind "abc"
  // does not close the token, and "def" is dropped with it.
  p = obStrNextQuotedToken("\"abc\\\"def\" z", small, sizeof small, " ");
  EXPECT_STREQ(small, "abc");
  EXPECT_STREQ(p, "z");  // the rest of the token is consumed by the same rules

  p = obStrNextQuotedTokenRaw("\"a\\\" b", tok, sizeof tok, " ");
  EXPECT_STREQ(tok, "a\\");  // no escapes: the quoted token ends at the next quote
  EXPECT_STREQ(p, "b");

  // The buffer starts with room for 2 characters and grows to hold the token. Each call replaces
  // the old text, so the second token stands alone and is not appended to the first.
  obStrBuf* buf = obStrBufNew(2);
  p = obStrBufNextQuotedToken("\"a b\\\"c\" rest", buf, " ");
  EXPECT_STREQ(obStrBufText(buf), "a b\"c");
  EXPECT_STREQ(p, "rest");
  p = obStrBufNextToken("  longer-than-two ", buf, " ");
  EXPECT_STREQ(obStrBufText(buf), "longer-than-two");
  obStrBufFree(buf);
}

// The first set holds separators that come back as tokens of their own, the second holds
// characters that are dropped. In "ab, cd" the comma is returned and the blank is not.
TEST(ObStr, Tok) {
  char tok[8];
  std::string seen;
  for (char* t = obStrTok("ab, cd", tok, sizeof tok, ",", " "); t != nullptr;
       t = obStrTok(nullptr, tok, sizeof tok, ",", " "))
    seen += std::string("[") + t + "]";
  EXPECT_EQ(seen, "[ab][,][cd]");
  EXPECT_EQ(obStrTok(nullptr, tok, sizeof tok, ",", " "), nullptr);
  EXPECT_EQ(obStrTokBack("x", ',', ""), 0);  // no scan under way

  const char* text = "a=b";
  ASSERT_NE(obStrTok(text, tok, sizeof tok, "=", ""), nullptr);
  EXPECT_STREQ(tok, "a");
  ASSERT_NE(obStrTok(nullptr, tok, sizeof tok, "=", ""), nullptr);
  EXPECT_STREQ(tok, "=");
  // Stepping back puts the position before the "=" just returned, so the next call delivers "="
  // again instead of "b".
  EXPECT_EQ(obStrTokBack(text, '=', ""), 1);
  ASSERT_NE(obStrTok(nullptr, tok, sizeof tok, "=", ""), nullptr);
  EXPECT_STREQ(tok, "=");

  // A run longer than the destination is cut; its rest is the next token.
  char small[4];
  seen.clear();
  for (char* t = obStrTok("abcdefg,h", small, sizeof small, ",", ""); t != nullptr;
       t = obStrTok(nullptr, small, sizeof small, ",", ""))
    seen += std::string("[") + t + "]";
  EXPECT_EQ(seen, "[abc][def][g][,][h]");

  // At the end the position stays behind the last token.
  const char* tail = "a=";
  obStrTok(tail, tok, sizeof tok, "=", "");
  obStrTok(nullptr, tok, sizeof tok, "=", "");
  EXPECT_EQ(obStrTok(nullptr, tok, sizeof tok, "=", ""), nullptr);
  EXPECT_STREQ(tok, "=");  // untouched
  EXPECT_EQ(obStrTokBack(tail, '=', ""), 1);
}

TEST(ObStrBuf, GrowthAndEditing) {
  obStrBuf* b = obStrBufNew(1);
  EXPECT_EQ(b->capacity, 1u);
  std::string big(300, 'x');
  // The needed length of 300 is doubled to a capacity of 600, which leaves room for later appends.
  obStrBufAppend(b, big.c_str());
  EXPECT_EQ(b->capacity, 600u);
  EXPECT_EQ(b->length, 300u);
  obStrBufClear(b);
  EXPECT_STREQ(obStrBufText(b), "");
  obStrBufAppendN(b, "abcdef", 3);
  obStrBufAppendChar(b, '!');
  // A null pointer ends the list. The result is the length of the whole text, 4 characters from
  // before plus 4 new ones, not just the number added.
  EXPECT_EQ(obStrBufAppendList(b, "12", "34", static_cast<const char*>(nullptr)), 8u);
  EXPECT_STREQ(obStrBufText(b), "abc!1234");
  obStrBufChop(b, 0);
  EXPECT_STREQ(obStrBufText(b), "abc!1234");
  // The count is taken off the end: 5 of 8 characters go and "abc" stays. Chopping 10 from the
  // remaining 3 empties the buffer instead of running below zero.
  obStrBufChop(b, 5);
  EXPECT_STREQ(obStrBufText(b), "abc");
  obStrBufChop(b, 10);
  EXPECT_EQ(b->length, 0u);
  EXPECT_STREQ(obStrBufText(b), "");
  obStrBufFree(b);

  // The buffer's own text appended to it, across a growth.
  b = obStrBufNew(4);
  obStrBufAppend(b, "abcd");
  // The source lies in the very buffer that has to grow, so the append must still read it
  // correctly if the block moves. The text becomes 8 characters, then 3 more from offset 2, "cda",
  // make 11.
  obStrBufAppend(b, obStrBufText(b));
  obStrBufAppendN(b, obStrBufText(b) + 2, 3);
  EXPECT_STREQ(obStrBufText(b), "abcdabcdcda");
  obStrBufFree(b);
}

// Flag 1 doubles each dollar sign. Flag 2 escapes quotes and backslashes, and encloses the text
// when it is empty or holds one of the specials. A value of 3 does both.
TEST(ObStrBuf, AppendQuoted) {
  struct Case {
    const char* text;
    int flags;
    const char* specials;
    const char* expected;
  } cases[] = {
      {"a $b", 3, " ", "\"a $$b\""},
      {"a $b", 1, " ", "a $$b"},
      {"", 2, " ", "\"\""},
      {"", 1, " ", ""},
      {"x\"y\\", 2, " ", "x\\\"y\\\\"},  // escaped without being enclosed
      {"plain", 2, " ", "plain"},
  };
  for (const Case& c : cases) {
    obStrBuf* b = obStrBufNew(4);
    obStrBufAppendQuoted(b, c.text, c.flags, c.specials);
    EXPECT_STREQ(obStrBufText(b), c.expected) << c.text << " flags " << c.flags;
    obStrBufFree(b);
  }
}

TEST(ObStr, Join2) {
  EXPECT_STREQ(obStrJoin2("ab", "cd"), "abcd");
  EXPECT_STREQ(obStrJoin2(nullptr, "x"), "x");
  EXPECT_STREQ(obStrJoin2("y", nullptr), "y");
  // Two long halves show that the joined text is not cut at some small fixed size: 1000 and 1000
  // characters give 2000.
  std::string big(1000, 'q');
  EXPECT_EQ(std::strlen(obStrJoin2(big.c_str(), big.c_str())), 2000u);
}

}  // namespace
