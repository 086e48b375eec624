#pragma once
// Keeps the toolbars' combo boxes (font, size, grid step, pin type, pin
// side) in step with the active symbol view, through the host's toolbar
// access: enabled and filled while a view is shown, disabled otherwise.
#include <string>

namespace symedit {

class IActiveView;

class CToolbarWorkers {
 public:
  static constexpr const char* kFontName = "FontNameCombo";
  static constexpr const char* kFontSize = "FontSizeCombo";
  static constexpr const char* kGridStep = "GridStepCombo";
  static constexpr const char* kPinType = "PinTypeCombo";
  static constexpr const char* kPinSide = "PinSideCombo";
  static constexpr const char* kGridStepLabel = "GridStepComboLabel";

  explicit CToolbarWorkers(IActiveView& view) : view_(view) {}
  // Refreshes the combos for the view shown now; nothing without a host or
  // without toolbar access.
  void refresh();

 private:
  IActiveView& view_;
  bool filled_ = false;
};

}  // namespace symedit
