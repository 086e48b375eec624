#pragma once
// The journal of a project save's commit. Written and synced before the
// first rename, it lists the renames and removals that put one generation of
// the project's files in place: the new files over their targets, the staged
// backups (links to the old files) into "bac", then the files that go. A
// save cut off among them (SIGKILL, a crash) leaves its journal in the
// project folder, and the next run that loads or saves the project finishes
// that commit before it reads or writes anything (CompleteInterruptedCommits,
// called by the loaders and the savers): the project holds
// one generation again, and the staged backup of every replaced file is put
// in place instead of being swept later as a stale temporary file.
//
// A journal is locked (flock) by its run while it lives; one that is still
// locked belongs to a live run and is left alone. Only what a journal names
// is touched: a rename whose target is no longer the file that stood there
// when the journal was written is not made, a file to remove that is no
// longer the one noted stays.
//
// A journal is a file in a folder that may have come from someone else: it
// is used only when every record is one a save of this project writes (a
// rename of one of the suite's temporary files, the new files and the staged
// backups, to a name in the same folder; a removal), in the folders the save
// writes (the project's "sch", "wir" and "sym", its primary library's "sym",
// and their "bac" folders) as they resolve, links followed. A journal that
// names anything else, or that does not parse, is left in place with a
// warning and nothing of it is done; only a journal that was completed is
// removed.
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace sk {

class CCommitJournal {
 public:
  CCommitJournal() = default;
  // Leaves a written journal that was not finished in place for the next
  // save (its run ends without completing or rolling back the commit).
  ~CCommitJournal();
  CCommitJournal(const CCommitJournal&) = delete;
  CCommitJournal& operator=(const CCommitJournal&) = delete;

  // A file `from` to be renamed to `to` (what stands at `to` now is noted).
  void Rename(const std::string& from, const std::string& to);
  // A file to be removed once the renames are made (the file is noted).
  void Remove(const std::string& path);
  // Writes the journal into `projectFolder`, synced to the disk, and holds
  // it locked; throws std::runtime_error when it cannot be written.
  void Write(const std::string& projectFolder);
  // The commit is complete or undone: the journal is removed.
  void Finish();

  // The file name prefix of a journal.
  static constexpr const char* kPrefix = ".symexport-commit.";

 private:
  std::string records_;
  std::set<std::string> targets_;  // of the renames noted
  std::string path_;
  int fd_ = -1;
};

// One record of a journal: its kind ('R' a rename from fields[0] to
// fields[1], what stood there fields[2]; 'D' a removal of fields[0], noted
// as fields[1]) and its fields, views into the journal's text.
struct CommitRecord {
  char kind;
  std::vector<std::string_view> fields;
};
// The records of a journal's text; false when it is cut short (its run was
// killed while writing it, before any rename) or is no journal.
bool ParseCommitJournal(std::string_view text, std::vector<CommitRecord>& records);
// The same, handing each record to `each` as it is read.
bool ParseCommitJournal(std::string_view text, const std::function<void(const CommitRecord&)>& each);

// Finishes the commits that a killed save left journals of in the project
// folder (those no live run holds), as described above.
void CompleteInterruptedCommits(const std::string& projectFolder);

}  // namespace sk
