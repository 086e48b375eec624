#pragma once
// wirebench's command line: a project file after the word project_path
// (project mode), or a settings string that ends with project_path (read by
// ApplySwitchString; with the letter j a run without window).
#include <string>
#include <string_view>
#include <vector>

namespace CommandLine {

class CustomCommandLineParser {
 public:
  // One parameter, without the '-' that marked it as a flag. A plain
  // parameter after project_path becomes the project path (a later one
  // replaces an earlier one); "project_path" in any case, flag or not, sets
  // the project-path flag.
  void ParseParam(std::string_view param, bool isFlag, bool isLast);
  // No project_path and no path, or both.
  bool IsValid() const;
  bool HasProjectPath() const { return hasProjectPath_; }
  std::string GetProjectPath() const { return projectPath_; }

 private:
  bool hasProjectPath_ = false;
  std::string projectPath_;
};

// Hands the program's arguments to the parser. Only '-' marks a flag: on
// Linux a '/' begins an absolute path.
void ParseCommandLine(CustomCommandLineParser& parser, const std::vector<std::string>& args);

}  // namespace CommandLine
