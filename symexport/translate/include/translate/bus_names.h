#pragma once
// Bus and indexed names in their notations: DATA[7:0], DATA(7:0), DATA<7:0>
// and DATA[7..0] for buses; A[3], A(3), A<3>, A{3} and, where plain forms are
// allowed, A_3 and A3 for members. Pure functions; the regular expressions
// are compiled once per process. Numbers that do not fit an int make a name
// no bus and no indexed name.
#include <string>
#include <utility>
#include <vector>

// The notation of an indexed name.
enum IndexNotation : int {
  kTrailingDigits = 0,  // A12
  kUnderscore = 1,      // A_1_2
  kSquare = 2,          // A[1][2]
  kRound = 3,           // A(1)
  kAngle = 4,           // A<1>
  kCurly = 5,           // A{1}
};

using BusRange = std::pair<int, int>;  // first and second number of one range group

// The name before the first of "<({["; the whole name without one.
std::string GetBusBaseName(const std::string& name);

// Recognises a name that ends in indices. On success base, indices and
// notation are replaced; on failure they are left as they were. The plain
// forms (underscore, trailing digits) are tried only with allowPlain.
bool ClassifyIndexedName(const std::string& name, std::string& base, std::vector<int>& indices, int& notation,
                         bool allowPlain);
bool SplitIndexedName(const std::string& name, std::string& base, std::vector<int>& indices, bool allowPlain);

// Every indexed piece of the name rewritten through the pattern: the base
// followed, per index, by the pattern without its first character with its
// first "0" replaced by the index ("a0": A[1][2] gives A12). An empty pattern
// leaves the name as it is.
std::string FormatIndexedName(const std::string& name, const std::string& pattern, bool allowPlain);

// A bus name: its base and its range groups in written order (text after the
// last range group of the first notation that fits is ignored).
bool ParseBusName(const std::string& name, std::string& base, std::vector<BusRange>& ranges);
bool IsBusName(const std::string& name);
// The number of members (1 for a name that is no bus), at most the largest int.
int GetBusWidth(const std::string& name);
// Appends the member names in the bus's order, as base<i> (base<i><j> for
// two groups); nothing for a name that is no bus. A bus of more than 1048576
// members throws std::length_error ("bus name <name> has more than 1048576
// members") and leaves the list as it was.
void ExpandBusName(const std::string& name, std::vector<std::string>& members);
// Throws that std::length_error for a bus of more than 1048576 members, so
// that a writer refuses a bus its readers would refuse.
void CheckBusWidth(const std::string& name);

// Rewrites up to 100 bracketed groups (any opening of "({<[" with any closing
// of ")}>]", non-empty contents free of brackets and '^') with the two
// characters of `brackets`, or drops them when it is empty. A name without
// such a group comes back unchanged.
std::string ConvertBusBrackets(const std::string& name, const std::string& brackets);
