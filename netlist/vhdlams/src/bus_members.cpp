// The member nets of buses: the range a bus is declared with and the bit
// each member stands for (the rule of modelmap/bus_bits.h, which verinet
// follows as well), and the member names the writers use.
#include "attributes.h"
#include "kelmar/Queries.h"
#include "port/text.h"
#include "vhdlams/VHDLgen.h"
#include "vhdlams/vector_values.h"

namespace vhdlams {
namespace {

// The greatest index a bit name of the netlister carries (nine digits).
constexpr std::int64_t kGreatestIndex = 999'999'999;

// The range a label writes, [7:0], [3:3] or (7 downto 0); nothing for a
// single index ([3]) or none, and for a range a std_logic_vector cannot
// index (a negative bound, or one beyond kGreatestIndex): such a bus counts
// as having no range, its members as bits n-1 down to 0. A one-bit range
// keeps its index, as the port of that name declares it.
std::optional<modelmap::BitRange> LabelRange(std::string_view label) {
  const VhdlName legal = LegalizeVhdlName(label);
  if (legal.range.empty()) return std::nullopt;
  if (legal.range.find(' ') == std::string::npos && label.find(':') == std::string_view::npos) return std::nullopt;
  const ParsedRange range = ParseRange(legal.range);
  if (range.direction == kNoDirection) return std::nullopt;
  for (const std::int64_t bound : {range.left, range.right})
    if (bound < 0 || bound > kGreatestIndex) return std::nullopt;
  return modelmap::BitRange{range.left, range.right};
}

}  // namespace

bool VHDLgen::HasUnindexableRange(std::string_view name) {
  const VhdlName legal = LegalizeVhdlName(name);
  if (legal.range.empty()) return false;
  if (legal.range.find(' ') == std::string::npos) {
    // One index (a one-bit range P[n:n]) beyond those written, or negative.
    const ParsedRange range = ParseRange(legal.range);
    return range.left < 0 || range.left > kGreatestIndex;
  }
  return ParseRange(legal.range).direction != kNoDirection && !LabelRange(name);
}

const VHDLgen::BusMembers& VHDLgen::MembersOf(const Kelmar::ContainerT<Kelmar::IBus>& bus) {
  auto [entry, added] = busMembers_.try_emplace(IndexOf(*bus));
  BusMembers& members = entry->second;
  if (!added) return members;
  Kelmar::String labelText;
  bus->GetLabel(labelText);
  const std::string& label = labelText.str();
  std::int64_t count = 0;
  Kelmar::IteratorT<Kelmar::INet> nets;
  bus->GetIterNetsConnected(nets);
  for (; nets.IsValid(); ++nets) members.positions[IndexOf(**nets)] = count++;

  members.declared = label;
  if (label.find(',') != std::string::npos) {
    members.list = true;
    return members;
  }
  const bool square = label.find('[') != std::string::npos;
  const std::size_t open = label.find(square ? '[' : '(');
  if (!square && open != std::string::npos) {
    members.open = '(';
    members.close = ')';
  }
  members.base = label.substr(0, open);
  int width = 0;
  if (!bus->GetWidth(width)) width = static_cast<int>(count);
  std::optional<std::int64_t> offset;
  if (Kelmar::ContainerT<Kelmar::IBlock> block; bus->GetParentBlock(block) && modelmap::UsesBusBitOffset(block)) {
    int bits = 0;
    bus->GetBitOffset(bits);
    offset = bits;
  }
  const std::optional<modelmap::BitRange> labelRange = LabelRange(label);
  members.range = modelmap::DeclaredBusRange(labelRange, width, count, offset);
  if (!labelRange || labelRange->left != members.range.left || labelRange->right != members.range.right) {
    members.declared = members.base + members.open + std::to_string(members.range.left) + ":" +
                       std::to_string(members.range.right) + members.close;
  }
  return members;
}

std::string VHDLgen::MemberBitName(const BusMembers& members, std::int64_t position) {
  return members.base + members.open + std::to_string(members.range.Bit(position)) + members.close;
}

std::optional<std::int64_t> VHDLgen::MemberPosition(const Kelmar::ContainerT<Kelmar::IBus>& bus, const Net& net) {
  const BusMembers& members = MembersOf(bus);
  const auto found = members.positions.find(IndexOf(*net));
  if (found == members.positions.end()) return std::nullopt;
  return found->second;
}

std::string VHDLgen::BusMemberName(const Net& net, const std::string& label) {
  // A global net (a supply) in a bus is the global signal itself.
  if (net->IsGlobal()) return {};
  Kelmar::IteratorT<Kelmar::IBus> buses;
  net->GetIterBusesConnected(buses);
  if (!buses.IsValid()) return {};
  const BusMembers& members = MembersOf(*buses);
  if (members.list) return {};
  Kelmar::String own;
  net->GetLabel(own);
  if (own.str() != label) return {};
  const std::optional<std::int64_t> position = MemberPosition(*buses, net);
  return position ? MemberBitName(members, *position) : std::string();
}

}  // namespace vhdlams
