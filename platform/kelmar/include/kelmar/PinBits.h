#pragma once
// How a pin's nets meet the bits of its port: from the last, bits matching
// by their index counted to 0, as a Verilog connection joins them. A pin on
// more nets than its port has bits leaves its first nets out; one on fewer
// leaves the port's first bits open; a port that is no range is one bit, so
// a scalar port given several nets meets the last of them. Every netlister
// and the evaluator take the meeting from here and only write it their way.
//
// The meeting is told by the two counts, never bit by bit: a port whose name
// claims a huge range costs nothing more than the nets its pin lists.
#include <cstddef>
#include <string>

namespace Kelmar {

struct PinBits {
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  std::size_t nets = 0;  // the pin's nets, in the pin's order
  std::size_t bits = 0;  // the port's bits, in the port's order (first = leftmost)

  // The pin's first nets, which meet no bit.
  std::size_t LeftOutNets() const { return nets > bits ? nets - bits : 0; }
  // The port's first bits, which meet no net.
  std::size_t OpenBits() const { return bits > nets ? bits - nets : 0; }
  // The bits that meet a net: the port's last Joined() bits, the pin's last nets.
  std::size_t Joined() const { return nets < bits ? nets : bits; }
  // The net on bit `bit` of the port, npos on an open bit (or past the port).
  std::size_t NetOfBit(std::size_t bit) const {
    return bit < OpenBits() || bit >= bits ? npos : bit - OpenBits() + LeftOutNets();
  }
  // The bit of the port that net `net` of the pin meets, npos for a net left out.
  std::size_t BitOfNet(std::size_t net) const {
    return net < LeftOutNets() || net >= nets ? npos : net - LeftOutNets() + OpenBits();
  }
  // A pin that lists nets for a port of another width, which a netlister
  // warns of (an unconnected pin, with no nets, is no mismatch).
  bool Mismatched() const { return nets != 0 && nets != bits; }
};

// The meeting of a pin on `nets` nets with a port of `bits` bits.
inline PinBits MeetPinAndPort(std::size_t nets, std::size_t bits) { return PinBits{nets, bits}; }

// What of a mismatched meeting meets nothing, as a warning ends:
// "the pin's first net is left out", "the port's first 2 bits are not
// connected"; empty when the widths agree or the pin has no nets.
std::string UnmetPartText(const PinBits& meeting);

}  // namespace Kelmar
