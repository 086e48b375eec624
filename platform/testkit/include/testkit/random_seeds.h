#pragma once
// The seeds a random test runs: SKEDRA_RANDOM_SEEDS=<first>:<count> (what the
// scripts/random-* runs set) in place of the test's own few; a value of
// another form fails the test and leaves the test's own.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace testkit {

struct SeedRange {
  std::uint32_t first;
  std::uint32_t count;
};

inline SeedRange RandomSeeds(SeedRange defaults) {
  const char* text = std::getenv("SKEDRA_RANDOM_SEEDS");
  if (text == nullptr || *text == '\0') return defaults;
  unsigned long first = 0;
  unsigned long count = 0;
  char tail = 0;
  if (std::sscanf(text, "%lu:%lu%c", &first, &count, &tail) == 2 && count > 0 && count <= 1000000)
    return {static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(count)};
  ADD_FAILURE() << "SKEDRA_RANDOM_SEEDS is <first>:<count>, not " << text;
  return defaults;
}

}  // namespace testkit
