#pragma once
// Building symbols item by item: items taken over under new ids, the
// outline grown to hold them, and pins in the editor's form.
#include <memory>
#include <string>
#include <vector>

#include "edif/document.h"

namespace symedit {

// Takes the item over under the container's next free id.
void AddItem(edif::CItemsContainer& container, std::unique_ptr<edif::CItem> item);

// Grows the symbol's outline to hold the points; the symbol's first item
// (the one just added) sets it.
void ExtendOutline(edif::CSymbol& symbol, const std::vector<cpp::CPoint>& points);

// A pin: a port whose connection point is `at`, pointing away from the body
// at the angle (0, 90, 180 or 270), with its pin line of the length from the
// body to the connection point. `body` receives the line's inner end.
std::unique_ptr<edif::CPort> MakePin(const std::string& name, const cpp::CPoint& at, int angle, int length,
                                     cpp::CPoint& body);

}  // namespace symedit
