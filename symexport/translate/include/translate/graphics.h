#pragma once
// The free graphics of a symbol or page exported as figures of the schematic
// files: boxes, polylines, circles, arcs and free texts with their styles.
// Ellipses that are no circles, arcs that are not circular and Bezier curves
// become polylines. Also the style and label makers the rest of the export
// uses. Extended styles (the |GRPHSTL and |FNTSTL records) follow the run's
// export settings (sk::CExportConfig).
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "edif/sheet.h"
#include "sk/items.h"
#include "sk/translators.h"

namespace sk {

// A segment with its smaller point first.
using Segment = std::pair<cpp::CPoint, cpp::CPoint>;
using SegmentSet = std::set<Segment>;

// The segment from a to b as the set keeps it.
Segment MakeSegment(const cpp::CPoint& a, const cpp::CPoint& b);

// Walks the items of a symbol or page and appends a figure per drawable item.
// Nothing it holds is owned.
class CGraphicsVisitor : public edif::CConstDiagramItemVisitor {
 public:
  CGraphicsVisitor(const edif::CItemsContainer& container, const SegmentSet& excluded, const ITrans& trans,
                   FigureList& figures)
      : container_(container), excluded_(excluded), trans_(trans), figures_(figures) {}
  ~CGraphicsVisitor() override = default;

  void visitRect(const edif::CItem& item, const edif::IRect& face, const edif::CGraphics& graphics) override;
  // Split at excluded segments, which are never drawn.
  void visitLine(const edif::CItem& item, const edif::ILine& face, const edif::CGraphics& graphics) override;
  void visitEllipse(const edif::CItem& item, const edif::IEllipse& face, const edif::CGraphics& graphics) override;
  void visitBezier(const edif::CItem& item, const edif::IBezier& face, const edif::CGraphics& graphics) override;
  void visitArc(const edif::CItem& item, const edif::IArc& face, const edif::CGraphics& graphics) override;
  // Free texts only: owner 0, variant 0, type 0 or 10.
  void visitText(const edif::CItem& item, const edif::IText& face) override;
  void visitBitmap(const edif::CItem&, const edif::IBitmap&) override {}
  void visitOther(const edif::CItem&, int) override {}

 private:
  void AddShape(std::shared_ptr<IGraph> record, const edif::CGraphics& graphics);
  void AddPolyline(const std::vector<cpp::CPoint>& points, const edif::CGraphics& graphics);

  const edif::CItemsContainer& container_;
  const SegmentSet& excluded_;
  const ITrans& trans_;
  FigureList& figures_;
};

// The figures of the container's items: background items first, then the
// others, each in container order.
void ExportGraphics(const edif::CItemsContainer& container, const SegmentSet& excluded, const ITrans& trans,
                    FigureList& figures);

// The style of pen and brush: a Q record when the colour allows one, and with
// extended styles a |GRPHSTL record; an empty style without pen and brush.
std::shared_ptr<CGraphStyle> MakeGraphStyle(const edif::IGraphicsAttr& graphics);
// The style of a text; null for a text without a font. A text in
// "DEFAULT_FONT" without a colour gets neither record.
std::shared_ptr<CFontStyle> MakeFontStyle(const edif::CText& text);
// The |TVRNT records of the text's variants, found by id in the container.
VariantList MakeTextVariants(const edif::CItemsContainer& container, const ITrans& trans, const edif::CText& text);
// A label placed and styled like the text.
std::shared_ptr<CLabel> MakeLabel(const edif::CItemsContainer& container, const std::string& labelText,
                                  const edif::CText& text, const ITrans& trans, bool sense, bool scope);
// An invisible label of size 5 at the point.
std::shared_ptr<CLabel> MakeHiddenLabel(const std::string& labelText, const cpp::CPoint& point, const ITrans& trans,
                                        bool sense, bool scope);

}  // namespace sk
