#pragma once
// Figures of the schematic files that draw one shape twice, once outlined and
// once filled, paired up into merged figures: one geometry with an outline
// record and a fill record, the form in which the symbol model keeps pen and
// brush on one figure. A merged figure points into the figures it was made
// from (nothing is owned): the figure list must outlive it.
#include <cstddef>
#include <vector>

#include "sk/items.h"
#include "sk/visitor.h"

// Whether a visited graphic equals the reference graphic: the same record
// kind with equal geometry (a: six coordinates, b: four, c: centre and
// radius, l: the same points in the same order; texts: position, size,
// orientation, origin and text of the T record). Any other kind is unequal.
class equal_visitor : public sk::CVisitor {
 public:
  explicit equal_visitor(const sk::IGraph& reference) : reference_(&reference) {}
  ~equal_visitor() override = default;
  void Visit(sk::a_line& item) override;
  void Visit(sk::b_line& item) override;
  void Visit(sk::c_line& item) override;
  void Visit(sk::l_line& item) override;
  void Visit(sk::CText& item) override;
  void VisitGraph(sk::IGraph& item) override;

  bool IsEqual() const { return equal_; }

 private:
  const sk::IGraph* reference_;
  bool equal_ = false;
};

namespace sk {

// One geometry with the Q record of its outline and that of its fill (either
// may be absent: null).
class CMergedFigure {
 public:
  CMergedFigure(IGraph* graph, Q_line* outline, Q_line* fill) : graph_(graph), outline_(outline), fill_(fill) {}
  virtual ~CMergedFigure() = default;
  CMergedFigure(const CMergedFigure&) = default;
  CMergedFigure& operator=(const CMergedFigure&) = default;

  IGraph* GetGraph() const { return graph_; }
  Q_line* GetOutlineAttr() const { return outline_; }
  Q_line* GetFillAttr() const { return fill_; }

 private:
  IGraph* graph_;
  Q_line* outline_;
  Q_line* fill_;
};

}  // namespace sk

// Whether figure j's graphic equals figure i's.
bool FiguresEqual(const sk::FigureList& figures, std::size_t i, std::size_t j);

// Appends one merged figure per figure, except that a figure equal to an
// earlier one not yet paired is merged into that one (the first such pair
// wins; three equal figures give a pair and a single one). A merged figure
// takes the graphic of the earlier figure; a Q record with a fill style
// other than 0 is a fill, else an outline.
void MergeFigures(const sk::FigureList& figures, std::vector<sk::CMergedFigure>& merged);
