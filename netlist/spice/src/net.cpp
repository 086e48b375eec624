// Net and port records, and the internal names of nets and instances.
#include <string>

#include <kelmar/Kelmar.h>

#include "spice/CSpiceNet.h"

using namespace Kelmar;

const char* const CSpiceNet::kNetAttributes[5] = {"NODE", "PROBE", "IC", "NODESET", "GUESS"};

CSpiceNet::CSpiceNet(IteratorT<IPin> pin) {
  String pinName;
  pin->GetName(pinName);
  name = pinName.str();
  valid = true;
  connected = true;
}

CSpiceNet::CSpiceNet(IteratorT<IPort> port, const StringMap* shunts) {
  isPort = true;
  String portName;
  port->GetName(portName);
  name = portName.str();
  String signalValue;
  port->GetAttribute("SIGNAL", signalValue, AT_INSTANCE);
  if (!signalValue.IsEmpty()) signal = signalValue.str();
  connected = port->IsConnected();
  valid = true;

  // A bus port's nets are the bus members in bus order: one subcircuit pin each.
  IteratorT<INet> nets;
  port->GetIterNetsConnected(nets);
  for (; nets.IsValid(); nets++) members.push_back(CSpiceNet(nets, false, shunts));
}

CSpiceNet::CSpiceNet(IteratorT<IBus> bus) {
  String busLabel;
  bus->GetLabel(busLabel);
  name = busLabel.str();
  valid = true;
  connected = true;
}

CSpiceNet::CSpiceNet(IteratorT<INet> net, bool allNets, const StringMap* shunts) {
  isGlobal = net->IsGlobal();
  String netLabel;
  net->GetLabel(netLabel);
  label = netLabel.str();
  for (std::size_t i = 0; i < attributes.size(); ++i)
    attributes[i] = net->FindAttributeValue(kNetAttributes[i], AT_INSTANCE);
  name = ResolveNetName(net, shunts);
  if (allNets) {
    // `net` is this record's own copy of the caller's cursor.
    for (net++; net.IsValid(); net++) name += " " + ResolveNetName(net, shunts);
  }
  valid = true;
  connected = true;
}

const std::string& NetNameCache::Resolve(const IteratorT<INet>& net) {
  Index index;
  net->GetIndex(index);
  auto [entry, added] = names_.try_emplace(index.GetValue64());
  if (added) entry->second = CSpiceNet::ResolveNetName(net, shunts_);
  return entry->second;
}

std::string CSpiceNet::ResolveNetName(const ContainerT<INet>& net, const StringMap* shunts) {
  String netLabel;
  net->GetLabel(netLabel);
  const std::string resolved = netLabel.str();
  if (shunts) {
    // The joins give each net the final name of its class at once (a
    // renamed net's name may be another net's label: it is not looked up
    // again).
    auto shunt = shunts->find(resolved);
    if (shunt != shunts->end() && !shunt->second.empty()) return shunt->second;
  }
  const std::string_view alias = net->FindAttributeValue("NET_ALIAS", AT_INSTANCE);
  if (!alias.empty()) return std::string(alias);
  return resolved;
}

const std::string& CSpiceNet::GetAttribute(const std::string& attribute) const {
  static const std::string kNone;
  for (std::size_t i = 0; i < attributes.size(); ++i)
    if (attribute == kNetAttributes[i]) return attributes[i];
  return kNone;
}

namespace {

// The internal id and the first schematic group of an object; false when the
// object is in no schematic group.
template <typename T>
bool FindSchematicGroup(const T& object, const IUIDManager* uidManager, ContainerT<IGroup>& group,
                        std::string& internalId) {
  if (!uidManager) return false;
  ListT<Index> groups;
  object->GetListGroups(GT_SCHEMATIC, groups);
  if (groups.IsEmpty()) return false;
  uidManager->GetGroup(groups.GetFirst(), group);
  String id;
  group->GetAttribute("$$Internal_ID", id);
  internalId = id.str();
  return true;
}

}  // namespace

void CSpiceNet::SetInternalName(IteratorT<INet> net) {
  ContainerT<INet> self = net;
  ContainerT<IBlock> parent;
  self->GetParentBlock(parent);
  Index index;
  self->GetInstanceIndex(index);
  ContainerT<IGroup> group;
  std::string id;
  if (!FindSchematicGroup(self, uidManager, group, id)) return;

  IBlockViewSkD view;
  view.Init(parent, group);
  ContainerT<INet> found;
  parent->GetNet(index, found);
  IteratorT<INetSkD> drawn;
  view.GetIterNetsSkD(found, drawn);
  // A net the view does not draw takes the number 0.
  NetDataSkD data;
  if (drawn.IsValid()) drawn->GetData(data);
  internalId = id;
  uniqueName = "$" + id + "N" + std::to_string(data.number);
}

std::string MakeInstanceUniqueName(const ContainerT<IComp>& comp, const IUIDManager* uidManager) {
  ContainerT<IBlock> parent;
  comp->GetParentBlock(parent);
  Index index;
  comp->GetInstanceIndex(index);
  ContainerT<IGroup> group;
  std::string id;
  if (!FindSchematicGroup(comp, uidManager, group, id)) return std::string();

  IBlockViewSkD view;
  view.Init(parent, group);
  ContainerT<IComp> found;
  parent->GetComp(index, found);
  CompDataSkD data;
  view.GetCompData(found, data);
  return "$" + id + "I" + std::to_string(data.number);
}
