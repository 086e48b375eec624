// Item ids and pin-number designators in the symbol editor's model.
#include "sk/editor_items.h"

#include "app/pin_numbers.h"
#include "cpp/strings.h"
#include "translate/bus_names.h"

namespace sk {

// Gives items ids that are unused in their container, and writes pin numbers from a table into the
// attributes of a symbol's ports. The id functions funnel into AssignPreferredItemId, which
// settles the id and then hands the item over to the container.
int ToSkId(edif::HITEM id) { return id; }

bool IsItemIdUsed(const edif::CItemsContainer& container, edif::HITEM id) {
  return container.findItem(id) != container.endItems();
}

// An id below 1 counts as unusable, like one already taken. Each candidate from NextFreeId() is
// put through the same test before it is returned.
edif::HITEM FindFreeItemId(edif::CItemsContainer& container, edif::HITEM id) {
  while (id < 1 || IsItemIdUsed(container, id)) id = container.NextFreeId();
  return id;
}

edif::CItem& AssignPreferredItemId(edif::CItemsContainer& container, std::unique_ptr<edif::CItem> item,
                                   edif::HITEM preferred) {
  // The id has to be set before the move, since item is empty once ownership has passed to the
  // container.
  item->SetId(FindFreeItemId(container, preferred));
  return container.takeoverItem(std::move(item));
}

edif::CItem& AssignNewItemId(edif::CItemsContainer& container, std::unique_ptr<edif::CItem> item) {
  const edif::HITEM next = container.NextFreeId();
  return AssignPreferredItemId(container, std::move(item), next);
}

// With preferred 7 and keep set, the item gets 7 if it is free and another id otherwise; without
// keep, 7 is ignored.
edif::CItem& AssignItemId(edif::CItemsContainer& container, std::unique_ptr<edif::CItem> item, int preferred,
                          bool keep) {
  if (preferred > 0 && keep) return AssignPreferredItemId(container, std::move(item), preferred);
  return AssignNewItemId(container, std::move(item));
}

void CDesignatorUpdater::visitPort(edif::CItem& item, edif::IPort& port) {
  using edif::CAttribute;
  const std::string& name = port.GetName();
  std::vector<std::string> members;
  if (IsBusName(name))
    ExpandBusName(name, members);
  else
    members.push_back(name);
  // Numbers follow the order of the expanded members, so a bus whose members have pins 3, 4 and 5
  // yields "3,4,5".
  std::vector<std::string> numbers;
  numbers.reserve(members.size());
  for (const std::string& member : members) numbers.push_back(table_.GetPinNumber(member));
  std::string joined;
  cpp::Join(&joined, numbers, ',');
  if (joined.empty()) return;

  edif::CAttributes& attributes = item.GetAttributes();
  // Ports without the system-owned PFD_GENERATED mark are left alone. On the others, a designator
  // is written only where one of that name and owner already exists, so none is introduced.
  const bool generated = attributes.existAttribute("PFD_GENERATED", CAttribute::kOwnerSystem);
  if (generated && attributes.existAttribute("#", CAttribute::kOwnerFormat))
    attributes.insertAttribute(CAttribute("#", joined, CAttribute::kOwnerFormat, 0, false, 0));
  if (generated && attributes.existAttribute("Pin Number", CAttribute::kOwnerUser))
    attributes.insertAttribute(CAttribute("Pin Number", joined, CAttribute::kOwnerUser, 0, false, 0));
}

void UpdateDesignators(const CPinNumberTable& table, edif::CSymbol& symbol) {
  CDesignatorUpdater updater(table);
  symbol.Accept(updater);
}

}  // namespace sk
