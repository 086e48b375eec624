// The toolbar combos of the active view.
#include "editor_gui/ToolbarWorkers.h"

#include <vector>

#include "editor/Host.h"
#include "editor/Instance.h"

namespace symedit {

// Enables the toolbar's combos and grid-step label while a view is active and disables them
// otherwise. The first call that finds both a toolbar and a view also fills the combos; filled_
// then keeps later calls from clearing them. Without an instance, host or toolbar nothing happens
// and filled_ stays false, so a later call can still fill them.
void CToolbarWorkers::refresh() {
  CSeInstance* instance = CSeInstance::get();
  IHost* host = instance == nullptr ? nullptr : instance->hostGet();
  IToolbarAccess* toolbar = host == nullptr ? nullptr : host->toolbarAccess();
  if (toolbar == nullptr) return;
  const bool shown = view_.activeViewWidget() != nullptr;
  const char* const combos[] = {kFontName, kFontSize, kGridStep, kPinType, kPinSide};
  if (shown && !filled_) {
    // Each combo is emptied first, so items it already holds are not doubled.
    toolbar->clearCombo(kFontName);
    toolbar->addComboItems(kFontName, {"FONT_0", "FONT_1", "FONT_2", "FONT_3"});
    toolbar->clearCombo(kFontSize);
    toolbar->addComboItems(kFontSize, {"6", "8", "10", "12", "14", "18", "24"});
    toolbar->clearCombo(kGridStep);
    toolbar->addComboItems(kGridStep, {"10", "25", "50", "100"});
    toolbar->clearCombo(kPinType);
    toolbar->addComboItems(kPinType, {"IN", "OUT", "BI", "TRI", "OC", "OE", "POWER", "GROUND", "ANALOG"});
    toolbar->clearCombo(kPinSide);
    toolbar->addComboItems(kPinSide, {"Left", "Right", "Top", "Bottom"});
    filled_ = true;
  }
  for (const char* combo : combos) toolbar->setComboEnabled(combo, shown);
  toolbar->setLabelEnabled(kGridStepLabel, shown);
}

}  // namespace symedit
