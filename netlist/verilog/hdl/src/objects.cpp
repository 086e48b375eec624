// Wires, ports, generics and references of the HDL model.
#include "hdl/objects.h"

bool ConvertPinCompDirection(const int& direction, int& portType) {
  static constexpr int kPortTypes[] = {1, 2, 3, 4, 9, 5, 6};
  if (direction < 0 || direction > 6) return false;
  portType = kPortTypes[direction];
  return true;
}
