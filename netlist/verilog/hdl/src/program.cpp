// Message texts of the program.
#include "verinet/program.h"

using namespace verinet;

// The line end in front puts the message on a line of its own even when the output stands in the
// middle of one.
std::string MakeErrorMessage(const std::string& text) {
  return std::string(kLineEnd) + kProgramName + ": ERROR: " + text + kLineEnd;
}

std::string ReportMissingOption(const std::string& optionName) {
  return MakeErrorMessage("Required option " + optionName + " is missing");
}

void EchoCommandLine(int argc, const char* const* argv, const std::function<void(const std::string&)>& sink) {
  const std::string rule = std::string("--------------------") + kLineEnd;
  sink(rule);
  sink(std::string("command line passed in is:") + kLineEnd);
  // Arguments are joined by blanks without quoting, so one that contains a blank looks like two in
  // the echo.
  for (int i = 0; i < argc; ++i) sink(std::string(" ") + (argv[i] ? argv[i] : ""));
  sink(kLineEnd);
  sink(rule);
}

// Holds only the title and call forms; CCmdLineParser::PrintUsage appends the option list to
// whatever usage text it was given.
std::string MakeUsageText() {
  std::string text = std::string(kTitle) + ". Version " + kVersion + " " + kBuild + kLineEnd;
  text += std::string("usage:") + kLineEnd;
  text += std::string(kProgramName) + " -project=<non Skedra Designer project file> [options]" + kLineEnd;
  text += std::string(kProgramName) + " -kelmarPath= <directory>  -kelmarSnapshot= <snapshot>  [options]" + kLineEnd;
  return text;
}
