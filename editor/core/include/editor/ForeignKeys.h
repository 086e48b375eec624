#pragma once
// Keys of the editor's profile file that other tools keep there ("Section/Key").
// A save reads their values again from the file just before writing, so
// that what those tools wrote stays. No other tool keeps keys there yet.
#include <string>
#include <vector>

namespace symedit {

std::vector<std::string> load_foreign_keys();

}  // namespace symedit
