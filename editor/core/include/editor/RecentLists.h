#pragma once
// The recent symbol files and folders of the profile, and the folder a file
// chooser starts in.
#include <string>
#include <vector>

namespace res {
class CProfile;
}

namespace symedit {
class CSeDocument;

// The general configuration's text 14 (the last current folder) when it
// names a folder, else its text 16 (the default folder) when that does, else
// the process's current folder.
std::string GetStartDirectory(const res::CProfile& profile);

// The list with `entry` at its head, an equal entry further down removed,
// at most five entries.
std::vector<std::string> PushRecent(const std::vector<std::string>& list, const std::string& entry);
// Puts the symbol file (absolute, normal form) at the head of the recent
// files and its folder at the head of the recent folders.
void AddRecentFile(res::CProfile& profile, const std::string& file);
// After a document was opened from or saved to a symbol file in the file
// mode (it has a file and no library partition): its file goes to the head
// of the current instance's recent lists.
void NoteRecentDocument(const CSeDocument& document);

}  // namespace symedit
