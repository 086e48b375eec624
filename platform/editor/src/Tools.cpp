// External tools of the profile and starting them.
#include "editor/Tools.h"

namespace bsc {

CToolManager::CToolManager(res::CProfile& profile) : profile_(profile) {}
CToolManager::~CToolManager() = default;
void CToolManager::load() {}
void CToolManager::save() {}
std::size_t CToolManager::count() const { return tools_.size(); }
// An index past the end gives null instead of reading outside the list: with two tools, 1 gives
// the second and 2 gives null. The manager keeps ownership, so the caller must not delete the
// result.
ITool* CToolManager::tool(std::size_t index) const { return index < tools_.size() ? tools_[index].get() : nullptr; }
std::vector<SToolData> CToolManager::toolsGet() const { return {}; }
void CToolManager::toolsSet(const std::vector<SToolData>&) {}
std::vector<int> ParseFlows(const std::string&) { return {}; }

}  // namespace bsc

namespace symedit {
bool exec_utils_execute(const bsc::ITool&) { return false; }
}  // namespace symedit
