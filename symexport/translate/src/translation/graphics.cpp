// Free graphics of a symbol or page as figures, and the style and label makers.
#include "translate/graphics.h"

#include "app/export_config.h"
#include "edif/helpers.h"
#include "sk/tables.h"
#include "translate/curves.h"

namespace sk {

namespace {

bool IsSet(const cpp::CColor& color) { return color != cpp::CColor::Invalid(); }

// Shared by free texts and labels, so both get position, angle and justification the same way. The
// size must already be scaled; only the origin is translated here.
T_line PlaceText(const edif::CText& text, const ITrans& trans, int size) {
  const cpp::CPoint origin = trans.TranslatePoint(text.GetOrigin());
  return T_line(origin.x, origin.y, size, ToSkOrientation(text.GetAngle(), false),
                ToSkOrigin(static_cast<unsigned>(text.GetJustification()), static_cast<unsigned>(text.GetJustification2())),
                text.GetText());
}

// A text without a font is sized as the label maker sizes it.
int TextSize(const edif::CText& text, const ITrans& trans) {
  // The fallback of 12 is in the document's units and goes through the same scaling as a real font
  // size.
  return trans.ScaleSize(text.GetFont() ? text.GetFont()->GetSize() : 12);
}

}  // namespace

// Puts the smaller end first, so a line drawn from either end gives the same key. Lookups in the
// excluded set depend on this.
Segment MakeSegment(const cpp::CPoint& a, const cpp::CPoint& b) { return b < a ? Segment(b, a) : Segment(a, b); }

// --- Shapes

void CGraphicsVisitor::AddShape(std::shared_ptr<IGraph> record, const edif::CGraphics& graphics) {
  auto figure = std::make_shared<CFigure>(std::move(record));
  // The style object is set even when the graphics have neither pen nor brush; it is then empty,
  // not null.
  figure->SetStyle(MakeGraphStyle(graphics));
  figures_.push_back(std::move(figure));
}

// Takes points in document coordinates and translates them itself, so callers must not translate
// them beforehand.
void CGraphicsVisitor::AddPolyline(const std::vector<cpp::CPoint>& points, const edif::CGraphics& graphics) {
  AddShape(std::make_shared<l_line>(trans_.TranslatePoints(points)), graphics);
}

void CGraphicsVisitor::visitRect(const edif::CItem&, const edif::IRect& face, const edif::CGraphics& graphics) {
  const cpp::CBox box = trans_.TranslateBox(face.GetBox());
  AddShape(std::make_shared<b_line>(box.GetMinX(), box.GetMinY(), box.GetMaxX(), box.GetMaxY()), graphics);
}

// Cuts a line at its excluded segments and writes the remaining runs as separate polylines. With
// points A, B, C, D and B-C excluded, A-B and C-D are written. The lookup uses untranslated
// points, because the pin lines were collected without a translator.
void CGraphicsVisitor::visitLine(const edif::CItem&, const edif::ILine& face, const edif::CGraphics& graphics) {
  const std::vector<cpp::CPoint>& points = face.GetPoints();
  if (points.empty()) return;
  std::vector<cpp::CPoint> part = {points[0]};
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (excluded_.count(MakeSegment(points[i - 1], points[i])) != 0) {
      if (part.size() > 1) AddPolyline(part, graphics);
      // After the cut, the push below makes the far end of the excluded segment the first point of
      // the next run.
      part.clear();
    }
    part.push_back(points[i]);
  }
  // A run of one point, left when the last segment was excluded, draws nothing.
  if (part.size() > 1) AddPolyline(part, graphics);
}

void CGraphicsVisitor::visitEllipse(const edif::CItem&, const edif::IEllipse& face, const edif::CGraphics& graphics) {
  const cpp::CBox box = face.GetBox();
  // Equal sides mean a circle, which has a record of its own. The radius is half the translated
  // height, so it carries the translator's scale. Other ellipses are flattened into a polyline
  // first and translated afterwards by AddPolyline.
  if (box.GetWidth() == box.GetHeight()) {
    const cpp::CBox translated = trans_.TranslateBox(box);
    const cpp::CPoint centre = translated.GetCenter();
    AddShape(std::make_shared<c_line>(centre.x, centre.y, translated.GetHeight() / 2), graphics);
    return;
  }
  std::vector<cpp::CPoint> points;
  FlattenEllipse(points, box);
  AddPolyline(points, graphics);
}

void CGraphicsVisitor::visitBezier(const edif::CItem&, const edif::IBezier& face, const edif::CGraphics& graphics) {
  std::vector<cpp::CPoint> points;
  FlattenBezier(face.GetPoints(), points);
  if (!points.empty()) AddPolyline(points, graphics);  // fewer than two nodes draw nothing
}

void CGraphicsVisitor::visitArc(const edif::CItem& item, const edif::IArc& face, const edif::CGraphics& graphics) {
  const std::vector<cpp::CPoint>& points = face.GetPoints();  // start, a point on the arc, end
  // An arc needs all three points; with fewer nothing is drawn.
  if (points.size() < 3) return;
  const auto* arc = dynamic_cast<const edif::CArc*>(&item);
  // An item that is not a CArc has no ratio to ask for and is treated as circular.
  const double ratio = arc ? arc->GetRatio() : 1.0;
  // Only a ratio of exactly 1 or -1 fits the three-point arc record. Any other, such as 0.5, would
  // lose its shape there, so it is flattened into a polyline below.
  if (ratio == 1.0 || ratio == -1.0) {
    const cpp::CPoint a = trans_.TranslatePoint(points[0]);
    const cpp::CPoint m = trans_.TranslatePoint(points[1]);
    const cpp::CPoint b = trans_.TranslatePoint(points[2]);
    AddShape(std::make_shared<a_line>(a.x, a.y, m.x, m.y, b.x, b.y), graphics);
    return;
  }
  std::vector<cpp::CPoint> flattened;
  FlattenArc(flattened, points[0], points[1], points[2], ratio);
  AddPolyline(flattened, graphics);
}

// --- Texts

void CGraphicsVisitor::visitText(const edif::CItem& item, const edif::IText&) {
  const auto* text = dynamic_cast<const edif::CText*>(&item);
  // Texts owned by another item are not free graphics. Variants are skipped too, because
  // MakeTextVariants attaches them to their base text; written here as well, they would appear
  // twice.
  if (!text || text->GetOwnerId() != edif::kNoItem || text->GetVariantNumber() != 0) return;
  const int type = text->GetType();
  if (type != 0 && type != 10) return;  // the attribute and label export writes the others
  auto record = std::make_shared<CText>(std::make_shared<T_line>(PlaceText(*text, trans_, TextSize(*text, trans_))));
  record->SetVariants(MakeTextVariants(container_, trans_, *text));
  auto figure = std::make_shared<CFigure>(record);
  // For a text without a font this passes null, unlike the shapes, which get a style object.
  figure->SetStyle(MakeFontStyle(*text));
  figures_.push_back(std::move(figure));
}

void ExportGraphics(const edif::CItemsContainer& container, const SegmentSet& excluded, const ITrans& trans,
                    FigureList& figures) {
  CGraphicsVisitor visitor(container, excluded, trans, figures);
  // Two passes put background items ahead of the rest in the list, while each group keeps the
  // container's order.
  for (bool background : {true, false})
    for (const auto& item : container.GetItems())
      if (item->IsBackground() == background) item->Accept(visitor);
}

// --- Styles and labels

std::shared_ptr<CGraphStyle> MakeGraphStyle(const edif::IGraphicsAttr& graphics) {
  auto style = std::make_shared<CGraphStyle>();
  // The extended setting adds a GRPHSTL record beside the Q record; it does not replace it.
  const bool extended = CExportConfig::Instance().IsExtStyles();
  const std::optional<edif::CPen>& pen = graphics.GetPen();
  const std::optional<edif::CBrush>& brush = graphics.GetBrush();
  // A shape with both takes the extended record's colour from the brush and only line style and
  // width from the pen. The Q record has room for one colour, so it is written only when a common
  // graph style exists and its colour is in the palette.
  if (pen && brush) {
    if (extended)
      style->SetStyleLine(std::make_shared<GRPHSTL_line>(FromColor(brush->color), ToSkFillStyle(brush->style),
                                                          ToSkLineStyle(pen->style), pen->width));
    if (edif::HasGraphStyle(graphics)) {
      const edif::CGraphStyle whole = edif::GetGraphStyle(graphics);
      if (IsSet(whole.color) && IsPaletteColor(whole.color))
        style->SetGraphAttr(std::make_shared<Q_line>(ToPaletteIndex(whole.color), ToSkFillStyle(whole.fillStyle),
                                                     ToSkLineStyle(whole.lineStyle)));
    }
  } else if (brush) {
    // Without a pen the line style is 0 and the width 1.
    if (extended)
      style->SetStyleLine(std::make_shared<GRPHSTL_line>(FromColor(brush->color), ToSkFillStyle(brush->style), 0, 1));
    if (IsSet(brush->color))
      style->SetGraphAttr(std::make_shared<Q_line>(ToPaletteIndex(brush->color), ToSkFillStyle(brush->style), 0));
  } else if (pen) {
    if (extended)
      style->SetStyleLine(
          std::make_shared<GRPHSTL_line>(FromColor(pen->color), 0, ToSkLineStyle(pen->style), pen->width));
    // An unset colour leaves the Q record out. Such a figure then has no record when figures are
    // merged, and counts as not filled.
    if (IsSet(pen->color))
      style->SetGraphAttr(std::make_shared<Q_line>(ToPaletteIndex(pen->color), 0, ToSkLineStyle(pen->style)));
  }
  return style;
}

std::shared_ptr<CFontStyle> MakeFontStyle(const edif::CText& text) {
  const std::optional<cpp::CFont>& font = text.GetFont();
  // Null means no font at all. The empty style returned further down is different: it marks the
  // default font with no colour set.
  if (!font) return nullptr;
  auto style = std::make_shared<CFontStyle>();
  const cpp::CColor color = text.GetColor();
  if (font->Face() == "DEFAULT_FONT" && !IsSet(color)) return style;
  // The number is looked up once and used by both records below, which keeps them on the same
  // font.
  const int fontNumber = edif::get_sk_font_id(font->Face());
  if (CExportConfig::Instance().IsExtStyles())
    style->SetStyleLine(std::make_shared<FNTSTL_line>(FromColor(color), fontNumber));
  // For texts the Q record's second value carries the font number.
  if (IsSet(color) && IsPaletteColor(color))
    style->SetGraphAttr(std::make_shared<Q_line>(ToPaletteIndex(color), fontNumber, 0));
  return style;
}

// Each variant contributes its number, position, angle and origin. Size and wording are not part
// of the record, so a variant cannot differ from its base text in those.
VariantList MakeTextVariants(const edif::CItemsContainer& container, const ITrans& trans, const edif::CText& text) {
  VariantList variants;
  for (const edif::IText::Variant& entry : text.GetVariants()) {
    // Entries hold item ids, so the container passed in must be the one that owns the text.
    const auto* variant = dynamic_cast<const edif::CText*>(container.getItem(entry.second));
    if (!variant) continue;  // an id that names no text of the container
    const cpp::CPoint origin = trans.TranslatePoint(variant->GetOrigin());
    variants.push_back(std::make_shared<TVRNT_line>(
        variant->GetVariantNumber(), origin.x, origin.y, ToSkOrientation(variant->GetAngle(), false),
        ToSkOrigin(static_cast<unsigned>(variant->GetJustification()),
                   static_cast<unsigned>(variant->GetJustification2()))));
  }
  return variants;
}

// The wording comes from labelText; the text item supplies place, size, visibility, font style and
// variants. Changing the item's own string therefore has no effect on the label.
std::shared_ptr<CLabel> MakeLabel(const edif::CItemsContainer& container, const std::string& labelText,
                                  const edif::CText& text, const ITrans& trans, bool sense, bool scope) {
  const T_line placed = PlaceText(text, trans, TextSize(text, trans));
  auto label = std::make_shared<CLabel>(std::make_shared<L_line>(placed.x, placed.y, placed.textSize,
                                                                 placed.orientation, placed.origin, scope ? 1 : 0,
                                                                 text.IsVisible() ? 1 : 0, sense ? 1 : 0, labelText));
  label->SetVariants(MakeTextVariants(container, trans, text));
  label->SetFontStyle(MakeFontStyle(text));
  return label;
}

// Makes a label for which there is no text item: the visibility field is 0, the size is a scaled
// 5, and neither variants nor a font style are set. The point is in document coordinates and is
// translated here.
std::shared_ptr<CLabel> MakeHiddenLabel(const std::string& labelText, const cpp::CPoint& point, const ITrans& trans,
                                        bool sense, bool scope) {
  const cpp::CPoint at = trans.TranslatePoint(point);
  return std::make_shared<CLabel>(
      std::make_shared<L_line>(at.x, at.y, trans.ScaleSize(5), 0, 1, scope ? 1 : 0, 0, sense ? 1 : 0, labelText));
}

}  // namespace sk
