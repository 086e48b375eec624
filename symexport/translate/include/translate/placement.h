#pragma once
// Where an element's symbol stands on its page: mirrored about the centre of
// the symbol's outline (first) and turned by the element's angle about it.
// The instance written for the element stands where the outline's upper left
// corner went; an upright, unmirrored element's symbol points lie at the
// element's origin plus the point, and a turned or mirrored element keeps its
// points where they stand relative to the instance.
#include "cpp/geometry.h"
#include "edif/document.h"
#include "edif/sheet.h"

namespace sk {

class CElementPlacement {
 public:
  CElementPlacement(const edif::CSymbol& symbol, const edif::CElem& elem);

  // The page point of the instance.
  const cpp::CPoint& GetInstancePoint() const { return instance_; }
  // The page point of a point of the symbol (a port's connection point).
  cpp::CPoint GetPagePoint(const cpp::CPoint& symbolPoint) const;
  // The origin the element needs for its instance to stand at `instancePoint`
  // (the import's way back from an instance to its element). The symbol's
  // outline is in the model's units whatever the resolution of its file, so
  // the two directions agree for every symbol.
  cpp::CPoint GetOriginFor(const cpp::CPoint& instancePoint) const;

 private:
  cpp::CPoint Turn(const cpp::CPoint& point) const;

  cpp::CPoint centre_;
  cpp::CPoint origin_;
  int angle_;
  bool mirrored_;
  cpp::CPoint instance_;
  cpp::CPoint shift_;  // page point = shift_ + the turned symbol point
};

}  // namespace sk
