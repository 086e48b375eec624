/*
 * Turns a list of arguments into one line of text and back, and answers --help and --version for a
 * program. AnswerStandardRequest scans argv, prints to stdout and returns the exit code 0, or
 * nothing when there was no such request and the program should go on.
 */
#include "port/command_line.h"

#include <cstdio>

namespace port {

std::string JoinArguments(const std::vector<std::string>& arguments) {
  std::string text;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (i > 0) text += ' ';
    // Without the quotes an empty argument would vanish when the text is split again, and one with
    // a space would become two.
    if (argument.empty() || argument.find_first_of(" \t") != std::string::npos) {
      text += '"';
      text += argument;
      text += '"';
    } else {
      text += argument;
    }
  }
  return text;
}

std::vector<std::string> SplitArguments(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;  // a word has begun (perhaps with an empty pair of quotes)
  bool quoted = false;
  for (const char c : text) {
    // A quote switches the mode and is itself dropped: a"b c"d gives the one word ab cd, and a
    // bare "" gives an empty word.
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(std::move(word));
  return words;
}

StandardRequest FindStandardRequest(int argc, const char* const* argv) {
  for (int i = 1; i < argc && argv[i]; ++i) {
    const std::string_view argument = argv[i];
    // After -- come plain operands, so a --help there is not a request.
    if (argument == "--") break;
    if (argument == "--help") return StandardRequest::kHelp;
    if (argument == "--version") return StandardRequest::kVersion;
  }
  return StandardRequest::kNone;
}

std::string VersionText(std::string_view program) {
  return std::string(program) + " (Skedra) " + SKEDRA_VERSION + "\n";
}

std::optional<int> AnswerStandardRequest(int argc, const char* const* argv, std::string_view program,
                                         const std::function<void()>& printUsage) {
  switch (FindStandardRequest(argc, argv)) {
    case StandardRequest::kNone:
      return std::nullopt;
    case StandardRequest::kHelp:
      printUsage();
      break;
    case StandardRequest::kVersion:
      std::fputs(VersionText(program).c_str(), stdout);
      break;
  }
  std::fflush(stdout);
  return 0;
}

}  // namespace port
