// External tools of the profile and starting them.
#include "editor/Tools.h"

#include <algorithm>

#include "cpp/numbers.h"
#include "editor/ExternalProgram.h"
#include "editor/Instance.h"
#include "editor/Settings.h"
#include "port/command_line.h"

namespace bsc {

namespace {

constexpr const char* kSection = "ExternalTools";
// More would be a damaged profile; the menu could not show them anyway.
constexpr int kMostTools = 1000;

// An unchanging copy of one tool's data. The manager casts its ITool entries back to this class to
// reach data(), so tools_ may hold no other implementation.
class CTool final : public ITool {
 public:
  explicit CTool(SToolData data) : data_(std::move(data)) {}
  std::string menuTextGet() const override { return data_.menuText; }
  std::string commandGet() const override { return data_.command; }
  std::string enableScriptGet() const override { return data_.enableScript; }
  // An empty list means the tool has no restriction and fits every flow.
  bool isFlowSupported(int flow) const override {
    return data_.flows.empty() || std::find(data_.flows.begin(), data_.flows.end(), flow) != data_.flows.end();
  }
  const SToolData& data() const { return data_; }

 private:
  SToolData data_;
};

// Numbers the profile keys from 0: the third tool's command is stored under "Command2".
std::string Key(const char* name, std::size_t index) { return name + std::to_string(index); }

// A count that is no integer reads as 0; -5 is clamped to 0 and 5000 to 1000, which bounds the
// loops in load() and save().
int StoredCount(const res::CProfile& profile) {
  int count = 0;
  if (!cpp::TryParseInt(profile.StringGet(kSection, "Count"), count)) return 0;
  return std::clamp(count, 0, kMostTools);
}

}  // namespace

std::string FlowsText(const std::vector<int>& flows) {
  std::string text;
  for (int flow : flows) text += (text.empty() ? "" : " ") + std::to_string(flow);
  return text;
}

// Separators may be mixed or repeated, and words that are not integers are dropped: "1, 7;x" gives
// 1 and 7. It also reads back what FlowsText writes.
std::vector<int> ParseFlows(const std::string& text) {
  std::vector<int> flows;
  std::string word;
  const auto take = [&] {
    int flow = 0;
    if (!word.empty() && cpp::TryParseInt(word, flow)) flows.push_back(flow);
    word.clear();
  };
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == ',' || c == ';')
      take();
    else
      word += c;
  }
  // The last word has no separator after it, so it is taken here.
  take();
  return flows;
}

CToolManager::CToolManager(res::CProfile& profile) : profile_(profile) { load(); }
CToolManager::~CToolManager() = default;

void CToolManager::load() {
  tools_.clear();
  const int count = StoredCount(profile_);
  for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
    SToolData data{profile_.StringGet(kSection, Key("MenuText", i)), profile_.StringGet(kSection, Key("Command", i)),
                   profile_.StringGet(kSection, Key("EnableScript", i)),
                   ParseFlows(profile_.StringGet(kSection, Key("Flows", i)))};
    // Entries without a command are skipped, so positions in tools_ can differ from the stored
    // numbers: if entry 1 is empty, stored entry 2 becomes tool(1).
    if (data.command.empty()) continue;
    if (data.menuText.empty()) data.menuText = data.command;
    tools_.push_back(std::make_unique<CTool>(std::move(data)));
  }
}

void CToolManager::save() {
  // The old count must be read before the next line overwrites it. With three tools stored and two
  // left, the loop still visits index 2 and blanks its keys.
  const std::size_t stale = static_cast<std::size_t>(StoredCount(profile_));
  profile_.StringSet(kSection, "Count", std::to_string(tools_.size()));
  for (std::size_t i = 0; i < std::max(stale, tools_.size()); ++i) {
    const SToolData data = i < tools_.size() ? static_cast<const CTool&>(*tools_[i]).data() : SToolData{};
    profile_.StringSet(kSection, Key("MenuText", i), data.menuText);
    profile_.StringSet(kSection, Key("Command", i), data.command);
    profile_.StringSet(kSection, Key("EnableScript", i), data.enableScript);
    profile_.StringSet(kSection, Key("Flows", i), FlowsText(data.flows));
  }
}

std::size_t CToolManager::count() const { return tools_.size(); }

// The manager keeps ownership; the pointer dies when load() or toolsSet() rebuilds the list.
ITool* CToolManager::tool(std::size_t index) const { return index < tools_.size() ? tools_[index].get() : nullptr; }

std::vector<SToolData> CToolManager::toolsGet() const {
  std::vector<SToolData> tools;
  for (const auto& tool : tools_) tools.push_back(static_cast<const CTool&>(*tool).data());
  return tools;
}

// Replaces the list in memory only, under the same rules as load(); the profile changes when
// save() is called.
void CToolManager::toolsSet(const std::vector<SToolData>& tools) {
  tools_.clear();
  for (SToolData data : tools) {
    if (data.command.empty()) continue;
    if (data.menuText.empty()) data.menuText = data.command;
    tools_.push_back(std::make_unique<CTool>(std::move(data)));
  }
}

}  // namespace bsc

namespace symedit {

// The command line is split into arguments before the start, and a failure is reported under the
// tool's menu text.
bool exec_utils_execute(const bsc::ITool& tool) {
  std::string error;
  if (pcb::start_with_gui_refresh(port::SplitArguments(tool.commandGet()), true, error)) return true;
  raise_error("cannot run tool \"" + tool.menuTextGet() + "\": " + error);
  return false;
}

}  // namespace symedit
