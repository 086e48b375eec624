#pragma once
// Test seams of the project loading and saving (private to the format
// library and its tests): a predicate that makes the opening of a named file
// fail, so that tests reach the "cannot open" paths whatever the user's
// rights are; and a step run after a save has checked its targets and just
// before it renames them, so that a test can make a rename fail half way
// through the set (as a folder put in a target's place by another program
// would), which no file right does for root; and a step after each rename of
// the commit, so that a test can stop the run among them.
#include <cstddef>
#include <string>
#include <vector>

namespace sk::detail {

using OpenFailure = bool (*)(const std::string& path);
// Null restores normal opening.
void SetOpenFailureForTests(OpenFailure failure);

using BeforeRename = void (*)(const std::vector<std::string>& targets);
// Null runs nothing.
void SetBeforeRenameForTests(BeforeRename step);

using AfterRename = void (*)(std::size_t step);
// Run after each rename of the commit (the new files, then the backups put
// in place, then the files removed), numbered from 0; null runs nothing.
void SetAfterRenameForTests(AfterRename step);

}  // namespace sk::detail
