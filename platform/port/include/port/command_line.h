#pragma once
// Command lines as one text, the form Windows programs passed them in: the
// arguments joined with blanks, those with a blank or tab (or empty) in double
// quotes; and split back into an argument vector, where double quotes group
// and are removed and there is no escape character.
#include <string>
#include <string_view>
#include <vector>

namespace port {

// "a", "my file", "" -> a "my file" "".
std::string JoinArguments(const std::vector<std::string>& arguments);

// Words at blanks and tabs; runs of them separate once. A double quote
// switches grouping on and off and is dropped; a word written "" is empty.
// A double quote inside an argument does not survive a join and a split.
std::vector<std::string> SplitArguments(std::string_view text);

}  // namespace port
