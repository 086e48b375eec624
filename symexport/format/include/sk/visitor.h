#pragma once
// Visitors over graphic items. An item's Accept calls the Visit for its own
// kind; each Visit defaults to VisitGraph, which does nothing. A visitor
// overrides the kinds it treats, and VisitGraph to treat the others alike.
#include "sk/records.h"

namespace sk {

class CText;

class CVisitor {
 public:
  CVisitor() = default;
  virtual ~CVisitor() = default;
  virtual void Visit(a_line& item) { VisitGraph(item); }
  virtual void Visit(b_line& item) { VisitGraph(item); }
  virtual void Visit(c_line& item) { VisitGraph(item); }
  virtual void Visit(l_line& item) { VisitGraph(item); }
  virtual void Visit(CText& item);
  virtual void VisitGraph(IGraph& item) { (void)item; }
};

}  // namespace sk
