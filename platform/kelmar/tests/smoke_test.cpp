/*
 * Builds one index from three numbers and reads each number back.
 */
#include <gtest/gtest.h>

#include "kelmar/Kelmar.h"

TEST(Index, RoundTripFromThreeNumbers) {
  Kelmar::Index i(7, 0x123456, 3);
  EXPECT_EQ(i.GetFirstWord(), 7u);
  EXPECT_EQ(i.GetNumber(), 0x123456u);
  EXPECT_EQ(i.GetType(), 3u);
}
