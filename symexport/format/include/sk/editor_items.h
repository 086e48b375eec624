#pragma once
// Services on the symbol editor's model: the ids that new items receive in
// their container, and the designator updater that writes the pin numbers of
// a table into the "#" and "Pin Number" attributes of generated pins.
#include <memory>

#include "edif/document.h"

class CPinNumberTable;

namespace sk {

// An internal attribute of a subnet: the scope ("0" local, "1" global) of the
// label a sheet gave that piece of the net where it differs from the net's.
inline constexpr const char* kPieceScopeAttribute = "PFD_SK_SCOPE";

// The id as the id field of an ASCII record.
int ToSkId(edif::HITEM id);
bool IsItemIdUsed(const edif::CItemsContainer& container, edif::HITEM id);
// The id itself when it is free, else the container's next free id (asked
// again while it is in use). Ids below 1 are never free.
edif::HITEM FindFreeItemId(edif::CItemsContainer& container, edif::HITEM id);
// Gives the item a free id and lets the container take it over.
edif::CItem& AssignNewItemId(edif::CItemsContainer& container, std::unique_ptr<edif::CItem> item);
edif::CItem& AssignPreferredItemId(edif::CItemsContainer& container, std::unique_ptr<edif::CItem> item,
                                   edif::HITEM preferred);
// The preferred id when it is above 0 and `keep` is set, else a new one.
edif::CItem& AssignItemId(edif::CItemsContainer& container, std::unique_ptr<edif::CItem> item, int preferred,
                          bool keep);

// For each port: the pin numbers of its members (a bus's, or its own) joined
// by ','. A non-empty text replaces the "#" (owner 2) and "Pin Number"
// (owner 3) attributes of a port marked PFD_GENERATED (owner 0) that has them.
class CDesignatorUpdater : public edif::CItemVisitor {
 public:
  explicit CDesignatorUpdater(const CPinNumberTable& table) : table_(table) {}
  void visitPort(edif::CItem& item, edif::IPort& port) override;
  void visitOther(edif::CItem&, int) override {}

 private:
  const CPinNumberTable& table_;
};

void UpdateDesignators(const CPinNumberTable& table, edif::CSymbol& symbol);

}  // namespace sk
