// Fuzz harness: the journal a project save leaves when it is killed among
// its renames. The input is parsed as a journal's text; nothing it names is
// touched. Any bytes must parse or be refused.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "sk/commit_journal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<sk::CommitRecord> records;
  sk::ParseCommitJournal(std::string_view(reinterpret_cast<const char*>(data), size), records);
  return 0;
}
