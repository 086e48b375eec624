#pragma once
// Command lines as one text, the form Windows programs passed them in: the
// arguments joined with blanks, those with a blank or tab (or empty) in double
// quotes; and split back into an argument vector, where double quotes group
// and are removed and there is no escape character. And the two requests
// every program answers before it reads its own switches: "--help" and
// "--version".
#include <functional>
#include <optional>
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

enum class StandardRequest { kNone, kHelp, kVersion };

// The first "--help" or "--version" among the arguments after the program's
// name; a "--" ends the search (what follows it is not a switch).
StandardRequest FindStandardRequest(int argc, const char* const* argv);

// "<program> (Skedra) <version of the suite>\n".
std::string VersionText(std::string_view program);

// Answers "--help" (`printUsage` writes the usage on standard output) or
// "--version" and gives the exit code, 0; nothing when neither was asked.
std::optional<int> AnswerStandardRequest(int argc, const char* const* argv, std::string_view program,
                                         const std::function<void()>& printUsage);

}  // namespace port
