// Internal ids of components and nets through their schematic views.
#include "modelmap/model_lookup.h"

#include "kelmar/Queries.h"

namespace modelmap {
namespace {

constexpr const char* kInternalIdAttribute = "$$Internal_ID";

// The schematic view of `block` through the first schematic group of the
// object's list, and that group's internal id.
bool OpenView(const Kelmar::ContainerT<Kelmar::IBlock>& block, const Kelmar::ListT<Kelmar::Index>& groups,
              const Kelmar::IUIDManager& uids, Kelmar::IBlockViewSkD& view, Kelmar::String& groupId) {
  if (groups.IsEmpty()) return false;
  Kelmar::ContainerT<Kelmar::IGroup> group;
  if (!uids.GetGroup(groups.GetFirst(), group)) return false;
  view.Init(block, group);
  group->GetAttribute(kInternalIdAttribute, groupId);
  return true;
}

}  // namespace

std::string ComponentInternalId(const Kelmar::ContainerT<Kelmar::IComp>& comp, const Kelmar::IUIDManager& uids) {
  Kelmar::ContainerT<Kelmar::IBlock> block;
  Kelmar::Index instance;
  Kelmar::ListT<Kelmar::Index> groups;
  comp->GetParentBlock(block);
  comp->GetInstanceIndex(instance);
  comp->GetListGroups(Kelmar::Query::kSchematicView, groups);
  Kelmar::IBlockViewSkD view;
  Kelmar::String groupId;
  if (!OpenView(block, groups, uids, view, groupId)) return {};
  Kelmar::ContainerT<Kelmar::IComp> placed;
  block->GetComp(instance, placed);
  Kelmar::CompDataSkD data;
  view.GetCompData(placed, data);
  return "$" + groupId.str() + "I" + std::to_string(data.number);
}

std::string NetInternalId(const Kelmar::ContainerT<Kelmar::INet>& net, const Kelmar::IUIDManager& uids) {
  Kelmar::ContainerT<Kelmar::IBlock> block;
  Kelmar::Index instance;
  Kelmar::ListT<Kelmar::Index> groups;
  net->GetParentBlock(block);
  net->GetInstanceIndex(instance);
  net->GetListGroups(Kelmar::Query::kSchematicView, groups);
  Kelmar::IBlockViewSkD view;
  Kelmar::String groupId;
  if (!OpenView(block, groups, uids, view, groupId)) return {};
  Kelmar::ContainerT<Kelmar::INet> placed;
  block->GetNet(instance, placed);
  Kelmar::NetDataSkD data;
  Kelmar::IteratorT<Kelmar::INetSkD> drawn;
  if (view.GetIterNetsSkD(placed, drawn) && drawn.IsValid()) drawn->GetData(data);
  return "$" + groupId.str() + "N" + std::to_string(data.number);
}

}  // namespace modelmap
