// The recent files and folders, and the folder choosers start in.
#include "editor/RecentLists.h"

#include <algorithm>
#include <filesystem>

#include "cpp/files.h"
#include "editor/Document.h"
#include "editor/Instance.h"
#include "editor/Settings.h"

namespace symedit {

namespace {

constexpr std::size_t kRecentCount = 5;
constexpr int kLastDirectory = 14;
constexpr int kDefaultDirectory = 16;

}  // namespace

std::string GetStartDirectory(const res::CProfile& profile) {
  // The last folder used goes before the default one. A folder that is not set or no longer exists
  // is passed over, and the current directory is the last resort, or an empty string if even that
  // cannot be found.
  for (const int entry : {kLastDirectory, kDefaultDirectory}) {
    const std::string folder = profile.StringGet(symeditGeneralConfig::kSection, "text." + std::to_string(entry));
    if (cpp::DirectoryExists(folder)) return folder;
  }
  std::error_code error;
  return std::filesystem::current_path(error).string();
}

std::vector<std::string> PushRecent(const std::vector<std::string>& list, const std::string& entry) {
  // The new entry comes first and its older copy is left out. Pushing c onto a, b, c, d, e gives
  // c, a, b, d, e; pushing f drops e.
  std::vector<std::string> pushed{entry};
  for (const std::string& old : list)
    if (old != entry && pushed.size() < kRecentCount) pushed.push_back(old);
  return pushed;
}

void AddRecentFile(res::CProfile& profile, const std::string& file) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(file, error);
  if (error) absolute = file;
  // PushRecent compares plain text, so "/a/./b.sym" and "/a/b.sym" must become the same path to
  // share one entry.
  absolute = absolute.lexically_normal();
  profile.RecentFilesListSet(PushRecent(profile.RecentFilesListGet(), absolute.string()));
  profile.RecentDirsListSet(PushRecent(profile.RecentDirsListGet(), absolute.parent_path().string()));
}

void NoteRecentDocument(const CSeDocument& document) {
  CSeInstance* instance = CSeInstance::get();
  // Only documents with a file and no partition are noted; symbols opened from a library partition
  // stay out of the lists.
  if (instance == nullptr || document.FileNameGet().empty() || !document.PartitionGet().empty()) return;
  AddRecentFile(instance->profileGet(), document.FileNameGet());
}

}  // namespace symedit
