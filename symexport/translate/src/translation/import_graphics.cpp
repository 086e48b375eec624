// Import conversions of figures, texts and attributes into items of the
// symbol editor's model.
#include "translate/import_graphics.h"

#include <algorithm>
#include <limits>

#include "edif/helpers.h"
#include "sk/editor_items.h"
#include "sk/tables.h"
#include "translate/bus_names.h"

namespace sk {

namespace {

// Position, angle and both justifications of a text from its ASCII codes.
void PlaceText(edif::CText& text, const ITrans& translator, const cpp::CPoint& point, int orientation, int origin) {
  text.SetOrigin(translator.TranslatePoint(point));
  text.SetAngle(SkOrientationToAngle(orientation));
  // The column depends on both origin and orientation, the row on the origin alone.
  text.SetJustification(SkOriginColumnForOrientation(origin, orientation), SkOriginRow(origin));
}

}  // namespace

// The container takes over the item, so callers go on with the returned id instead of a pointer.
edif::HITEM TakeNewItem(edif::CItemsContainer& container, std::unique_ptr<edif::CItem> item) {
  return AssignNewItemId(container, std::move(item)).GetId();
}

// Callers do their sums in long long and narrow them here, so 2147483000 + 1000 becomes 2147483647
// instead of overflowing an int.
int ClampCoordinate(long long value) {
  return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

// --- Figures

void CConvertGraphicsVisitor::Run() {
  // The index is a member because the Visit methods use it to reach the style of the figure they
  // are called for. Figures without a graph are skipped.
  for (current_ = 0; current_ < figures_.size(); ++current_)
    if (IGraph* graph = figures_[current_]->GetGraph()) graph->Accept(*this);
}

// Null when the figure has no style or one of another kind, such as a font style.
CGraphStyle* CConvertGraphicsVisitor::CurrentGraphStyle() const {
  return dynamic_cast<CGraphStyle*>(figures_[current_]->GetStyle());
}

// The graphics reference must point into the item being added. It stays valid when the pointer is
// moved, since the item itself does not move; without a graph style the item keeps the look it was
// created with.
void CConvertGraphicsVisitor::Add(std::unique_ptr<edif::CItem> item, edif::IGraphicsAttr& graphics) {
  if (const CGraphStyle* style = CurrentGraphStyle()) edif::SetGraphStyle(graphics, ImportGraphStyle(*style));
  TakeNewItem(target_, std::move(item));
}

void CConvertGraphicsVisitor::Visit(a_line& r) {
  auto arc = edif::CreateArc(translator_.TranslatePoint({r.x1, r.y1}), translator_.TranslatePoint({r.x2, r.y2}),
                             translator_.TranslatePoint({r.x3, r.y3}), 1.0);
  // Taken before the call because the order in which arguments are evaluated is not fixed: inside
  // the call, the pointer might already have been moved from. The other shapes do the same.
  edif::IGraphicsAttr& graphics = arc->Graphics();
  Add(std::move(arc), graphics);
}

void CConvertGraphicsVisitor::Visit(b_line& r) {
  auto rect = edif::CreateRect(translator_.TranslateBox(cpp::CBox(r.x1, r.y1, r.x2, r.y2)));
  edif::IGraphicsAttr& graphics = rect->Graphics();
  Add(std::move(rect), graphics);
}

void CConvertGraphicsVisitor::Visit(c_line& r) {
  // A circle of radius 0 leaves no item in the target.
  if (r.radius == 0) return;
  const cpp::CPoint c = translator_.TranslatePoint({r.x, r.y});
  const int radius = translator_.ScaleLength(r.radius);
  // The circle becomes an ellipse given by its bounding box: centre (100, 50) and scaled radius 20
  // give the box from (80, 30) to (120, 70).
  auto ellipse = edif::CreateEllipse(cpp::CBox(ClampCoordinate(static_cast<long long>(c.x) - radius),
                                               ClampCoordinate(static_cast<long long>(c.y) - radius),
                                               ClampCoordinate(static_cast<long long>(c.x) + radius),
                                               ClampCoordinate(static_cast<long long>(c.y) + radius)));
  edif::IGraphicsAttr& graphics = ellipse->Graphics();
  Add(std::move(ellipse), graphics);
}

void CConvertGraphicsVisitor::Visit(l_line& r) {
  std::vector<cpp::CPoint> points = translator_.TranslatePoints(r.points);
  // A lone point is doubled, so the line has two equal end points.
  if (points.size() == 1) points.push_back(points.front());
  auto line = edif::CreateLine(std::move(points));
  edif::IGraphicsAttr& graphics = line->Graphics();
  Add(std::move(line), graphics);
}

void CConvertGraphicsVisitor::Visit(CText& text) {
  const T_line& r = *text.GetLine();
  // A style that is not a font style counts as none here, and MakeText then uses its default font.
  const auto* style = dynamic_cast<const CFontStyle*>(figures_[current_]->GetStyle());
  auto item = MakeText(translator_, {r.x, r.y}, r.textSize, r.orientation, r.origin, r.text, style);
  item->SetType(static_cast<edif::IText::EType>(kFreeTextType));
  // The text has to be in the container before its variants, which find it there by this id.
  const edif::HITEM id = TakeNewItem(target_, std::move(item));
  AddTextVariants(translator_, text.Variants(), target_, id, edif::kNoItem);
}

void ConvertFigures(edif::CItemsContainer& target, const ITrans& translator, const FigureList& figures) {
  CConvertGraphicsVisitor(target, figures, translator).Run();
}

// --- Styles

edif::CGraphStyle ImportGraphStyle(const CGraphStyle& style) {
  // The style record is preferred, then the graph attribute, which has no width and so gets 1; a
  // style with neither gets the fixed values below.
  if (const GRPHSTL_line* r = style.GetStyleLine())
    return edif::CGraphStyle(FromSkLineStyle(r->lineStyle), FromSkFillStyle(r->fillStyle), ToColor(r->rgb),
                             r->lineWidth);
  if (const Q_line* q = style.GetGraphAttr())
    return edif::CGraphStyle(FromSkLineStyle(q->lineStyle), FromSkFillStyle(q->fillStyle),
                             FromPaletteIndex(q->colorIndex), 1);
  return edif::CGraphStyle(0, 3, cpp::CColor::Invalid(), 1);
}

namespace {
// Null for styles of another kind and for font styles without a line; both callers then turn to
// the graph attribute.
const FNTSTL_line* FontStyleLine(const IStyle& style) {
  const auto* font = dynamic_cast<const CFontStyle*>(&style);
  return font ? font->GetStyleLine() : nullptr;
}
}  // namespace

std::string StyleFontName(const IStyle& style) {
  if (const FNTSTL_line* r = FontStyleLine(style)) return edif::prepare_sk_fontname(r->fontId);
  // For texts, the fillStyle field of this record is used as the font number.
  if (const Q_line* q = style.GetGraphAttr()) return edif::prepare_sk_fontname(q->fillStyle);
  return edif::prepare_sk_fontname(0);
}

// Looks in the same order as StyleFontName, so font and colour come from the same record.
cpp::CColor StyleTextColor(const IStyle& style) {
  if (const FNTSTL_line* r = FontStyleLine(style)) return ToColor(r->rgb);
  if (const Q_line* q = style.GetGraphAttr()) return FromPaletteIndex(q->colorIndex);
  return cpp::CColor::Invalid();
}

// --- Texts

std::unique_ptr<edif::CText> MakeText(const ITrans& translator, const cpp::CPoint& point, int size, int orientation,
                                      int origin, const std::string& text, const IStyle* style) {
  auto item = edif::CreateText(text, {});
  PlaceText(*item, translator, point, orientation, origin);
  const int height = translator.ScaleSize(size);
  // Without a style the colour is not set at all, and only the height is taken from the record.
  if (style) {
    item->SetFont(cpp::CFont(StyleFontName(*style), height, false, false, false, false, 50));
    item->SetColor(StyleTextColor(*style));
  } else {
    item->SetFont(cpp::CFont("DEFAULT_FONT", height, false, false, false, false, 50));
  }
  return item;
}

// Negation is applied to the text as stored, before the brackets are converted. The label must
// have a line, as it is read without a test.
std::unique_ptr<edif::CText> MakeLabelText(const CLabel& label, const ITrans& translator, bool keepBusBrackets) {
  const L_line& r = *label.GetLine();
  std::string name = NegatedName(r.text, r.labelSense == 1);
  if (!keepBusBrackets) name = ConvertBusBrackets(name, "<>");
  return MakeText(translator, {r.x, r.y}, r.textSize, r.orientation, r.origin, name, label.GetFontStyle());
}

std::unique_ptr<edif::CText> MakePinLabelText(const CLabel& label, const ITrans& translator, bool keepBusBrackets) {
  auto item = MakeLabelText(label, translator, keepBusBrackets);
  item->SetType(static_cast<edif::IText::EType>(kPinLabelTextType));
  return item;
}

// Returns null for an attribute without a name, so callers must test the result. A hidden
// attribute still gets its text, only marked as not visible.
std::unique_ptr<edif::CText> MakeAttributeText(const CAttribute& attribute, const ITrans& translator,
                                               edif::HITEM owner, int displayIndex, const std::string& pinName) {
  const Attr& r = *attribute.GetLine();
  const std::string name = SplitAttrName(r.text);
  if (name.empty()) return nullptr;
  // A "#" text is a pin number of its owner only if there is one; without an owner its type is
  // looked up by name like the others.
  const int type = name == "#" && owner != edif::kNoItem ? kOwnedPinNumberTextType : edif::get_port_property_type(name);
  auto item = MakeText(translator, {r.x, r.y}, r.fontSize, r.orientation, r.origin,
                       edif::prepare_attribute_label(name, displayIndex), attribute.GetFontStyle());
  item->SetType(static_cast<edif::IText::EType>(type));
  item->SetOwnerId(owner);
  item->SetPinName(pinName);
  item->SetVisible(r.visibility != 0);
  return item;
}

// Each variant is a text item of its own that differs from the base in place, angle and
// justification; wording, font, colour and flags are copied. If the base id does not lead to a
// text, nothing is added.
void AddTextVariants(const ITrans& translator, const VariantList& variants, edif::CItemsContainer& container,
                     edif::HITEM baseId, edif::HITEM owner) {
  if (variants.empty()) return;
  auto* base = dynamic_cast<edif::CText*>(container.getItem(baseId));
  if (!base) return;
  for (const auto& variant : variants) {
    auto item = edif::CreateText(base->GetText(), {});
    PlaceText(*item, translator, {variant->x, variant->y}, variant->orientation, variant->origin);
    const int number = ClampTextVariant(variant->variant);
    item->SetVariantNumber(number);
    item->SetBaseId(baseId);
    item->SetOwnerId(owner);
    if (base->GetFont()) item->SetFont(base->GetFont());
    item->SetColor(base->GetColor());
    item->SetType(base->GetType());
    item->SetVisible(base->IsVisible());
    item->SetRotatable(base->IsRotatable());
    item->SetTransparent(base->IsTransparent());
    item->SetScaleable(base->IsScaleable());
    // This closes the link in both directions: the variant knows its base by id, and the base
    // finds the variant by its clamped number.
    base->RegisterVariant(number, TakeNewItem(container, std::move(item)));
  }
}

// --- Attributes

namespace {
// The owner is handed back as well because callers look attributes up by name and owner together.
// A name with "PFD_" anywhere in it belongs to the system, others to the format.
edif::CAttribute ToModelAttribute(const Attr& r, int& owner) {
  const std::string name = SplitAttrName(r.text);
  owner = name.find("PFD_") != std::string::npos ? edif::CAttribute::kOwnerSystem : edif::CAttribute::kOwnerFormat;
  return edif::CAttribute(name, SplitAttrValue(r.text), owner, 0, false, FromSkVisibility(r.visibility));
}
}  // namespace

// Adds each record as an attribute and places a text for it, returning the ids of the base texts
// without their variants. A record without a name is still appended but yields no text.
std::vector<edif::HITEM> ImportAttributes(const AttributeSink& sink, const AttributeList& records,
                                          const ITrans& translator, edif::HITEM owner, const std::string& pinName) {
  std::vector<edif::HITEM> texts;
  for (const auto& record : records) {
    int attributeOwner = 0;
    const edif::CAttribute attribute = ToModelAttribute(*record->GetLine(), attributeOwner);
    sink.attributes.appendAttribute(attribute);
    // The display count is read from the stored attribute, after the append, because the local one
    // does not know of earlier records. A count of 2 gives display index 1.
    const edif::CAttribute* held = sink.attributes.getAttribute(attribute.GetName(), attributeOwner);
    const int display = held ? static_cast<int>(held->GetDisplayCount()) - 1 : 0;
    auto text = MakeAttributeText(*record, translator, owner, display, pinName);
    if (!text) continue;
    const edif::HITEM id = TakeNewItem(sink.container, std::move(text));
    AddTextVariants(translator, record->Variants(), sink.container, id, owner);
    texts.push_back(id);
  }
  return texts;
}

// Attributes that exist before the call are left alone and no texts are made. When the subnets of
// one net are imported in turn, the first to bring an attribute therefore settles it.
void ImportAttributesOnly(edif::CAttributes& attributes, const AttributeList& records) {
  // Decided before any is added: the records of one list may give one
  // attribute several displays.
  std::vector<edif::CAttribute> added;
  added.reserve(records.size());
  for (const auto& record : records) {
    int owner = 0;
    edif::CAttribute attribute = ToModelAttribute(*record->GetLine(), owner);
    if (!attributes.existAttribute(attribute.GetName(), owner)) added.push_back(std::move(attribute));
  }
  for (const edif::CAttribute& attribute : added) attributes.appendAttribute(attribute);
}

// The attribute holds colour, fill and line style in that order, so 4, 1 and 2 become "4,1,2". The
// pen takes only colour and line style, which leaves the attribute as the place where the fill
// style is kept.
void SetNetColour(edif::CAttributes& attributes, edif::IGraphicsAttr& graphics, const Q_line& record) {
  const std::string value = std::to_string(record.colorIndex) + "," + std::to_string(record.fillStyle) + "," +
                            std::to_string(record.lineStyle);
  attributes.insertAttribute(edif::CAttribute("PFD_SK_COLOR", value, edif::CAttribute::kOwnerInternal, 0, false, 0));
  graphics.SetPen(edif::CPen{FromPaletteIndex(record.colorIndex), FromSkLineStyle(record.lineStyle), 1});
}

}  // namespace sk
