// The words by which the netlisters tell what of a pin or its port meets nothing.
#include "kelmar/PinBits.h"

namespace Kelmar {

std::string UnmetPartText(const PinBits& meeting) {
  if (!meeting.Mismatched()) return {};
  const bool pinWider = meeting.nets > meeting.bits;
  const std::size_t surplus = pinWider ? meeting.LeftOutNets() : meeting.OpenBits();
  const std::string count = surplus == 1 ? std::string() : std::to_string(surplus) + " ";
  return pinWider ? "the pin's first " + count + (surplus == 1 ? "net is" : "nets are") + " left out"
                  : "the port's first " + count + (surplus == 1 ? "bit is" : "bits are") + " not connected";
}

}  // namespace Kelmar
