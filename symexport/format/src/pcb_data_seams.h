#pragma once
// Test seam of the PCB data updater (private to the format library and its
// tests): makes the reading of the old file or the writing of the new one
// fail, whatever the user's rights are.
namespace sk::detail {

enum class PcbDataFailure { kNone, kRead, kWrite };
void SetPcbDataFailureForTests(PcbDataFailure failure);

}  // namespace sk::detail
