// Parsing of wirebench's command line.
#include "spicegui/command_line.h"

#include <port/text.h>

namespace CommandLine {

// Walks the arguments in order, strips one leading dash, and lets the parser pick out a project
// path. The path is tested before the name is recorded, so "project_path" itself is not taken as
// the path.
void CustomCommandLineParser::ParseParam(std::string_view param, bool isFlag, bool) {
  if (!isFlag && hasProjectPath_) projectPath_ = std::string(param);
  if (port::IEquals(param, "project_path")) hasProjectPath_ = true;
}

bool CustomCommandLineParser::IsValid() const {
  // Holds when name and path were both given, or neither.
  return hasProjectPath_ != projectPath_.empty();
}

void ParseCommandLine(CustomCommandLineParser& parser, const std::vector<std::string>& args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    const bool isFlag = !arg.empty() && arg.front() == '-';
    parser.ParseParam(isFlag ? arg.substr(1) : arg, isFlag, i + 1 == args.size());
  }
}

}  // namespace CommandLine
