// Bus signals of schematic buses over the design database.
#include "skdutils/SkDInKelmar.h"

namespace SkD::Utils::SkDInKelmar {

namespace {

// The first schematic view of the bus's block that opens.
bool OpenView(const Kelmar::IUIDManager& manager, const Kelmar::ContainerT<Kelmar::IBus>& bus,
              Kelmar::IBlockViewSkD& view) {
  Kelmar::ContainerT<Kelmar::IBlock> block;
  if (!bus->GetParentBlock(block)) return false;
  Kelmar::ListT<Kelmar::Index> groups;
  if (!block->GetListOwnedGroups(Kelmar::GT_SCHEMATIC, groups)) return false;
  for (const Kelmar::Index& index : groups) {
    Kelmar::ContainerT<Kelmar::IGroup> group;
    // A group that cannot be fetched or whose view does not open is passed over, and the next one
    // is tried.
    if (manager.GetGroup(index, group) && view.Init(block, group)) return true;
  }
  return false;
}

}  // namespace

bool GetBusSignals(const Kelmar::IUIDManager& manager, const Kelmar::ContainerT<Kelmar::IBus>& bus,
                   std::vector<BusSignal>& signals) {
  // Cleared before the first return, so a failed call leaves no signals of an earlier bus behind.
  signals.clear();
  Kelmar::IteratorT<Kelmar::INet> nets;
  if (!bus->GetIterNetsConnected(nets)) return false;
  Kelmar::IBlockViewSkD view;
  // Without a view the nets are still listed, each with an empty Index.
  const bool drawn = OpenView(manager, bus, view);
  int offset = 0;
  bus->GetBitOffset(offset);
  for (; nets.IsValid(); ++nets) {
    // Made anew for each net, so a member without a drawing does not inherit the Index of the one
    // before.
    Kelmar::Index drawing;
    Kelmar::IteratorT<Kelmar::INetSkD> skd;
    if (drawn && view.GetIterNetsSkD(*nets, skd) && skd.IsValid()) skd->GetIndex(drawing);
    // The offset advances for undrawn members too: a bus of three nets at bit offset 4 gives 4, 5
    // and 6.
    signals.emplace_back(offset++, drawing);
  }
  return true;
}

}  // namespace SkD::Utils::SkDInKelmar
