#pragma once
// The bus signals of a schematic bus: one (bit offset, schematic net Index)
// pair per member net, lowest offset first. The schematic net is the
// member's net as drawn in the first schematic view of the bus's block that
// opens (IUIDManager::GetSkDNet resolves it, INetSkD::GetNet gives the
// net); a member without a drawing gets an empty Index. Offsets count up by
// one from the bus's bit offset (IBus::GetBitOffset; 0 unless the design
// file gives one).
#include <cstdint>
#include <utility>
#include <vector>

#include <kelmar/Kelmar.h>

namespace SkD::Utils::SkDInKelmar {

using BusSignal = std::pair<std::int32_t, Kelmar::Index>;

// False (and no signals) when the bus's members cannot be read. `manager`
// is the UID manager of the bus's snapshot (it finds the block's views).
bool GetBusSignals(const Kelmar::IUIDManager& manager, const Kelmar::ContainerT<Kelmar::IBus>& bus,
                   std::vector<BusSignal>& signals);

}  // namespace SkD::Utils::SkDInKelmar
