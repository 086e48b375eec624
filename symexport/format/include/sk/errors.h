#pragma once
// Errors of the ASCII format's reader and loaders. They hold only their
// message, do not derive from std::exception, are thrown by value and caught
// by reference, and write their message when they are made: CError (reader
// level: unknown or unmergeable lines, a missing "E" record) to standard error
// with a line end; CParseError (a bad field, with file, line number and line)
// and CLoadError (a line that fits no place) to standard output without one.
#include <exception>
#include <string>

namespace sk {

class CParseBuffer;
class CLineParser;

// The text of an exception a run reports: "not enough memory" for a failed
// allocation (as the netlisters say it), else its own text.
std::string ExceptionText(const std::exception& error);

// A line of a file as an error message shows it: at most 200 characters,
// a longer one cut there and marked with its length.
std::string EchoedLine(const std::string& line);

class CError {
 public:
  explicit CError(std::string message);
  const std::string& GetMessage() const { return message_; }

 private:
  std::string message_;
};

class CParseError {
 public:
  // "syntax error in file <file>\n<message> at line <n>\nwhile parsing <line>"
  CParseError(const CParseBuffer& buffer, const std::string& message);
  const std::string& GetMessage() const { return message_; }

 private:
  std::string message_;
};

// "logic error in file <file>\n<message> at line <n>\n<line>", naming the
// look-ahead line that did not fit.
class CLoadError {
 public:
  CLoadError(const CLineParser& parser, const std::string& message);
  const std::string& GetMessage() const { return message_; }

 private:
  std::string message_;
};

}  // namespace sk
