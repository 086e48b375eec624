#pragma once
// Load options of the ASCII symbol and sheet loaders: a sum of these bits.
// The stream loaders read the first three; the project loading reads the
// last two. Skipped lines are still consumed, so the next item starts right.
namespace sk {

enum LoadOption : int {
  kSkipStyles = 1,          // Q, |GRPHSTL and |FNTSTL records are dropped
  kSkipFigures = 2,         // a, b, c, l and T items are dropped with their trailing lines
  kSkipAttributes = 4,      // A and U items are dropped with their trailing lines
  kPrimaryLibraryOnly = 8,  // no library but the primary one is loaded
  kReducedLibraries = 16,   // the other libraries load with kSkipStyles | kSkipFigures | kSkipAttributes
};

}  // namespace sk
