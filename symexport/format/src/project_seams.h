#pragma once
// Test seam of the project loading (private to the format library and its
// tests): a predicate that makes the opening of a named file fail, so that
// tests reach the "cannot open" paths whatever the user's rights are.
#include <string>

namespace sk::detail {

using OpenFailure = bool (*)(const std::string& path);
// Null restores normal opening.
void SetOpenFailureForTests(OpenFailure failure);

}  // namespace sk::detail
