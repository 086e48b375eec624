#pragma once
// The library's regular expressions: a compiler from pattern text to a
// compact node program and a backtracking matcher with ten capture slots.
//
// Syntax: branches separated by '|'; pieces are atoms followed by an
// optional '*', '+' or '?'; atoms are '^', '$', '.', a bracket expression
// ("[a-z]", "[^0-9]"; ']' or '-' first is literal), "(...)", '\' plus any
// character, or ordinary characters.
//
// Errors (a bad pattern, a null argument) are raised in error class 2 with
// facility "obRegexp" (see ob/obconsole.h).
#include <cstddef>

constexpr int OB_REGEXP_NSUBEXP = 10;

// A compiled expression (tracked memory, tag "obRegexpT"; free with obMemFree).
struct obRegexpT {
  char startChar;        // every match begins with this character, or 0
  char anchored;         // 1 when the expression begins with '^'
  const char* must;      // a substring every match contains, or null
  int mustLength;
  unsigned char program[1];  // the node program (longer than declared)
};

// Where the whole match (entry 0) and the groups 1-9 start and end in the
// subject; unmatched groups stay null.
struct obRegexpMatch {
  const char* start[OB_REGEXP_NSUBEXP];
  const char* end[OB_REGEXP_NSUBEXP];
};

obRegexpT* obRegexpCompile(const char* pattern);

// 1 when the expression matches somewhere in subject (match filled), else 0.
int obRegexpExec(obRegexpT* expression, obRegexpMatch* match, const char* subject);
