// Building symbols item by item.
#include "editor/SymbolItems.h"

namespace symedit {

// The id comes from the container the item is about to join, so ids are unique per container, not
// across a symbol and its ports.
void AddItem(edif::CItemsContainer& container, std::unique_ptr<edif::CItem> item) {
  item->SetId(container.NextFreeId());
  container.takeoverItem(std::move(item));
}

void ExtendOutline(edif::CSymbol& symbol, const std::vector<cpp::CPoint>& points) {
  cpp::CBox outline = symbol.OutlineGet();
  // Callers add the item before calling this: a count of 1 means the new item is alone, so its
  // points replace the stored outline instead of extending it.
  bool first = symbol.ItemCount() == 1;
  for (const cpp::CPoint& p : points) {
    if (first)
      outline = cpp::CBox(p, p), first = false;
    else
      outline.Extend(p);
  }
  symbol.OutlineSet(outline);
}

std::unique_ptr<edif::CPort> MakePin(const std::string& name, const cpp::CPoint& at, int angle, int length,
                                     cpp::CPoint& body) {
  // With at (100, 50) and length 30, angle 0 puts the body end at (70, 50) and angle 180 at (130,
  // 50).
  body = cpp::CPoint(at.x - (angle == 0 ? length : angle == 180 ? -length : 0),
                     at.y - (angle == 90 ? length : angle == 270 ? -length : 0));
  auto port = std::make_unique<edif::CPort>(name);
  port->SetConnection(at);
  port->SetAngle(angle);
  port->SetLength(length);
  port->SetPinKind(1);
  port->SetPinShape(3);
  AddItem(port->Items(), std::make_unique<edif::CLine>(std::vector<cpp::CPoint>{body, at}));
  return port;
}

}  // namespace symedit
