// How a pin's nets meet its port's bits: from the last, for every width.
#include <gtest/gtest.h>

#include <vector>

#include "kelmar/PinBits.h"

namespace {

using Kelmar::PinBits;

struct Meeting {
  const char* name;
  std::size_t nets;
  std::size_t bits;
  std::vector<std::size_t> netOfBit;  // per port bit, npos for an open one
  const char* unmet;
};

constexpr std::size_t kOpen = PinBits::npos;

const Meeting kMeetings[] = {
    {"SameWidth", 3, 3, {0, 1, 2}, ""},
    {"ScalarPortOnOneNet", 1, 1, {0}, ""},
    {"ScalarPortOnThreeNetsTakesTheLast", 3, 1, {2}, "the pin's first 2 nets are left out"},
    {"ScalarPortOnTwoNets", 2, 1, {1}, "the pin's first net is left out"},
    {"PinOnFewerNetsLeavesThePortsFirstBitsOpen", 2, 3, {kOpen, 0, 1}, "the port's first bit is not connected"},
    {"PinOnOneNetOfFour", 1, 4, {kOpen, kOpen, kOpen, 0}, "the port's first 3 bits are not connected"},
    {"PinOnMoreNetsLeavesItsFirstNetsOut", 5, 2, {3, 4}, "the pin's first 3 nets are left out"},
    {"UnconnectedPinIsNoMismatch", 0, 2, {kOpen, kOpen}, ""},
};

class MeetFromTheLastBit : public ::testing::TestWithParam<Meeting> {};

TEST_P(MeetFromTheLastBit, JoinsEachBitAndTellsWhatMeetsNothing) {
  const Meeting& m = GetParam();
  const PinBits meeting = Kelmar::MeetPinAndPort(m.nets, m.bits);
  std::vector<std::size_t> netOfBit;
  for (std::size_t bit = 0; bit < m.bits; ++bit) netOfBit.push_back(meeting.NetOfBit(bit));
  EXPECT_EQ(netOfBit, m.netOfBit);
  // The two directions agree, and the counts with them.
  std::size_t leftOut = 0;
  for (std::size_t net = 0; net < m.nets; ++net) {
    const std::size_t bit = meeting.BitOfNet(net);
    if (bit == kOpen) {
      ++leftOut;
      continue;
    }
    EXPECT_EQ(meeting.NetOfBit(bit), net);
  }
  EXPECT_EQ(leftOut, meeting.LeftOutNets());
  EXPECT_EQ(meeting.OpenBits() + meeting.Joined(), m.bits);
  EXPECT_EQ(meeting.NetOfBit(m.bits), kOpen);
  EXPECT_EQ(meeting.BitOfNet(m.nets), kOpen);
  EXPECT_EQ(Kelmar::UnmetPartText(meeting), m.unmet);
  EXPECT_EQ(meeting.Mismatched(), *m.unmet != '\0');
}

INSTANTIATE_TEST_SUITE_P(Widths, MeetFromTheLastBit, ::testing::ValuesIn(kMeetings),
                         [](const ::testing::TestParamInfo<Meeting>& info) { return std::string(info.param.name); });

// A range no design holds nets for (a damaged port name) is told by its
// count alone: its last bits meet the pin's nets, as on any other port.
TEST(MeetFromTheLastBit, HugeRangeCostsNoMoreThanItsNets) {
  for (const std::size_t bits : {std::size_t{2147483648}, std::size_t{99999999999}}) {
    const PinBits meeting = Kelmar::MeetPinAndPort(2, bits);
    EXPECT_EQ(meeting.NetOfBit(bits - 1), 1u);
    EXPECT_EQ(meeting.NetOfBit(bits - 2), 0u);
    EXPECT_EQ(meeting.NetOfBit(bits - 3), kOpen);
    EXPECT_EQ(meeting.BitOfNet(0), bits - 2);
    EXPECT_EQ(meeting.OpenBits(), bits - 2);
    EXPECT_EQ(Kelmar::UnmetPartText(meeting), "the port's first " + std::to_string(bits - 2) + " bits are not connected");
  }
}

}  // namespace
