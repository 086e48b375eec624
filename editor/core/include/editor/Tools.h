#pragma once
// External tools: programs the user lists in the profile section
// "ExternalTools" (keys Count, MenuText<i>, Command<i>, EnableScript<i> and
// Flows<i>, i from 0), shown in the tools menu. A tool's command is a
// command line split into an argument vector as Windows programs split
// theirs (double quotes group); its enabling script is a Tcl script whose
// result "0" disables it; its flows (numbers separated by blanks, ',' or
// ';') are the symbol formats it applies to, all when empty.
#include <memory>
#include <string>
#include <vector>

namespace res {
class CProfile;
}

namespace bsc {

struct SToolData {
  std::string menuText;
  std::string command;
  std::string enableScript;
  std::vector<int> flows;  // empty: every flow
};

class ITool {
 public:
  virtual ~ITool() = default;
  virtual std::string menuTextGet() const = 0;
  virtual std::string commandGet() const = 0;
  virtual std::string enableScriptGet() const = 0;
  virtual bool isFlowSupported(int flow) const = 0;
};

class CToolManager {
 public:
  explicit CToolManager(res::CProfile& profile);
  ~CToolManager();
  CToolManager(const CToolManager&) = delete;
  CToolManager& operator=(const CToolManager&) = delete;

  // Reads the tools from the profile again (a tool without a command is skipped).
  void load();
  // Writes the tools to the profile section (replacing what it held).
  void save();

  std::size_t count() const;
  // Null for an index out of range.
  ITool* tool(std::size_t index) const;
  std::vector<SToolData> toolsGet() const;
  void toolsSet(const std::vector<SToolData>& tools);

 private:
  res::CProfile& profile_;
  std::vector<std::unique_ptr<ITool>> tools_;
};

// "1 4, 7" -> {1, 4, 7}; words that are not numbers are skipped.
std::vector<int> ParseFlows(const std::string& text);
// {1, 4, 7} -> "1 4 7", the form the tool settings keep.
std::string FlowsText(const std::vector<int>& flows);

}  // namespace bsc

namespace symedit {
// Starts the tool's command (split into an argument vector, no shell) and
// waits for it with the interface kept alive. False, with the error raised,
// when the command is empty or the program cannot be started.
bool exec_utils_execute(const bsc::ITool& tool);
}  // namespace symedit
