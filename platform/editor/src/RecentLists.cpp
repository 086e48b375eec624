// The recent files and folders, and the folder choosers start in.
#include "editor/RecentLists.h"

namespace symedit {
std::string GetStartDirectory(const res::CProfile&) { return {}; }
std::vector<std::string> PushRecent(const std::vector<std::string>& list, const std::string&) { return list; }
void AddRecentFile(res::CProfile&, const std::string&) {}
}  // namespace symedit
