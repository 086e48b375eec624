// Where an element's symbol stands on its page (see placement.h).
#include "translate/placement.h"

#include "translate/geometry.h"
#include "translate/import_graphics.h"

namespace sk {

CElementPlacement::CElementPlacement(const edif::CSymbol& symbol, const edif::CElem& elem)
    : centre_(symbol.OutlineGet().GetCenter()), origin_(elem.GetOrigin()), angle_(elem.GetAngle()), mirrored_(elem.IsMirrorY()) {
  const cpp::CBox box = symbol.OutlineGet();
  const cpp::CPoint upperLeft(box.GetMinX(), box.GetMaxY());
  const cpp::CPoint corner = Turn(upperLeft);
  cpp::CBox placed = box;
  if (mirrored_) placed = MirrorBox(centre_, placed);
  placed = RotateBox(centre_, placed, angle_);
  const cpp::CPoint origin = elem.GetOrigin();
  // A symbol of a library path stands with its corner at the origin itself;
  // any other with its placed outline's lower left corner there.
  if (symbol.GetLibraryPath().empty()) {
    instance_ = origin + (corner - placed.GetMin());
    shift_ = origin + (box.GetMin() - placed.GetMin());
  } else {
    instance_ = origin;
    shift_ = origin + (upperLeft - corner);
  }
}

cpp::CPoint CElementPlacement::Turn(const cpp::CPoint& point) const {
  return RotatePoint(centre_, mirrored_ ? MirrorPoint(centre_, point) : point, angle_);
}

cpp::CPoint CElementPlacement::GetPagePoint(const cpp::CPoint& symbolPoint) const {
  return shift_ + (angle_ == 0 && !mirrored_ ? symbolPoint : Turn(symbolPoint));
}

cpp::CPoint CElementPlacement::GetOriginFor(const cpp::CPoint& instancePoint) const {
  const long long dx = static_cast<long long>(instance_.x) - origin_.x;
  const long long dy = static_cast<long long>(instance_.y) - origin_.y;
  return cpp::CPoint(ClampCoordinate(instancePoint.x - dx), ClampCoordinate(instancePoint.y - dy));
}

}  // namespace sk
