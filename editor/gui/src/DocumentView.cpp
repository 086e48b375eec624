// The symbol view: its document, its hooks and its drawing.
#include "editor_gui/DocumentView.h"

#include <QFileInfo>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include "edif/enums.h"
#include "edif/items.h"
#include "editor/Instance.h"
#include "editor/Library.h"
#include "editor_gui/StatusBar.h"

namespace se {

ISymbolViewCallback& symbolViewCallbackGet(CCallbackManager& manager) { return manager.symbolViewCallback(); }

}  // namespace se

namespace symedit {

namespace {

const QColor kBackground(255, 255, 255);
const QColor kDefaultPen(0, 0, 0);
const QColor kPinColor(128, 0, 0);
constexpr double kMargin = 0.08;  // of the widget's size, on each side
constexpr int kDefaultTextHeight = 6;  // in the document's units

// A negative component marks a colour as not set. ToQColor then takes the fallback, and Prepare
// leaves the shape unfilled.
bool Valid(const cpp::CColor& color) { return color.GetRed() >= 0 && color.GetGreen() >= 0 && color.GetBlue() >= 0; }

QColor ToQColor(const cpp::CColor& color, const QColor& fallback) {
  return Valid(color) ? QColor(color.GetRed(), color.GetGreen(), color.GetBlue()) : fallback;
}

Qt::PenStyle ToPenStyle(int style) {
  switch (style) {
    case edif::kLineDash:
    case edif::kLineLongDash:
      return Qt::DashLine;
    case edif::kLineDot:
      return Qt::DotLine;
    case edif::kLineDashDot:
      return Qt::DashDotLine;
    case edif::kLineDashDotDot:
      return Qt::DashDotDotLine;
    // Unknown styles are drawn solid, so the line stays visible.
    default:
      return Qt::SolidLine;
  }
}

Qt::BrushStyle ToBrushStyle(int style) {
  switch (style) {
    case edif::kFillSolid:
      return Qt::SolidPattern;
    case edif::kFillHollow:
      return Qt::NoBrush;
    case edif::kFillHorizontal:
      return Qt::HorPattern;
    case edif::kFillVertical:
      return Qt::VerPattern;
    case edif::kFillCross:
      return Qt::CrossPattern;
    case edif::kFillDiagonalCross:
      return Qt::DiagCrossPattern;
    case edif::kFillForwardDiagonal:
      return Qt::FDiagPattern;
    case edif::kFillBackwardDiagonal:
      return Qt::BDiagPattern;
    // A style without a match here becomes a half-dense pattern rather than an empty shape.
    default:
      return Qt::Dense4Pattern;
  }
}

QPointF P(const cpp::CPoint& point) { return QPointF(point.GetX(), point.GetY()); }

// Normalized, so the width and height are not negative; Extent relies on this when it adds only
// two corners.
QRectF R(const cpp::CBox& box) {
  return QRectF(QPointF(box.GetMinX(), box.GetMinY()), QPointF(box.GetMaxX(), box.GetMaxY())).normalized();
}

// The centre of the circle through three points; none when they are in line.
std::optional<QPointF> Circle(const QPointF& a, const QPointF& b, const QPointF& c) {
  // This is four times the signed area of the triangle, so it vanishes for points in line or
  // coinciding, and the division below would fail. For (1,0), (0,1), (-1,0) it is 4 and the centre
  // comes out as (0,0).
  const double d = 2 * (a.x() * (b.y() - c.y()) + b.x() * (c.y() - a.y()) + c.x() * (a.y() - b.y()));
  if (std::abs(d) < 1e-9) return std::nullopt;
  const double a2 = a.x() * a.x() + a.y() * a.y();
  const double b2 = b.x() * b.x() + b.y() * b.y();
  const double c2 = c.x() * c.x() + c.y() * c.y();
  return QPointF((a2 * (b.y() - c.y()) + b2 * (c.y() - a.y()) + c2 * (a.y() - b.y())) / d,
                 (a2 * (c.x() - b.x()) + b2 * (a.x() - c.x()) + c2 * (b.x() - a.x())) / d);
}

// The arc from a through b to c, as a path in the document's coordinates.
QPainterPath ArcPath(const QPointF& a, const QPointF& b, const QPointF& c) {
  QPainterPath path(a);
  const auto centre = Circle(a, b, c);
  if (!centre) {
    // Without a circle the arc is drawn as a straight line to its end.
    path.lineTo(c);
    return path;
  }
  const double radius = std::hypot(a.x() - centre->x(), a.y() - centre->y());
  auto angle = [&](const QPointF& p) { return std::atan2(p.y() - centre->y(), p.x() - centre->x()); };
  const double start = angle(a);
  double sweepToMiddle = angle(b) - start;
  double sweep = angle(c) - start;
  // atan2 differences can be negative; wrapping brings both sweeps to one turn from the start, so
  // that they can be compared.
  auto wrap = [](double v) { return v < 0 ? v + 2 * M_PI : v; };
  sweepToMiddle = wrap(sweepToMiddle);
  sweep = wrap(sweep);
  // From (1,0) to (-1,0) the sweep is π. Through (0,1) the middle is at π/2 and the sweep stays.
  // Through (0,-1) the middle is at 3π/2, beyond the end, so the sweep becomes -π and the arc runs
  // the other way.
  if (sweepToMiddle > sweep) sweep -= 2 * M_PI;  // the middle lies the other way round
  constexpr int kSteps = 48;
  // The arc is a chain of 48 chords; step 0 is the path's start, so the loop begins at 1.
  for (int i = 1; i <= kSteps; ++i) {
    const double t = start + sweep * i / kSteps;
    path.lineTo(centre->x() + radius * std::cos(t), centre->y() + radius * std::sin(t));
  }
  return path;
}

QPainterPath BezierPath(const std::vector<cpp::CPoint>& points) {
  QPainterPath path;
  // Nodes of three: incoming handle, anchor, outgoing handle.
  const std::size_t nodes = points.size() / 3;
  if (nodes == 0) return path;
  // The curve starts at the first anchor. With six points there is one segment, from point 1
  // through handles 2 and 3 to point 4; the first incoming and last outgoing handles are not used,
  // nor are points left over after the last full node.
  path.moveTo(P(points[1]));
  for (std::size_t n = 1; n < nodes; ++n)
    path.cubicTo(P(points[3 * n - 1]), P(points[3 * n]), P(points[3 * n + 1]));
  return path;
}

// In document units; a text without a font, or with a size of zero or less, takes the default
// height.
double TextHeight(const edif::CText& text) {
  const int size = text.GetFont() ? text.GetFont()->GetSize() : 0;
  return size > 0 ? size : kDefaultTextHeight;
}

// The extent of everything the view draws.
class Extent final : public edif::CConstItemVisitor {
 public:
  void add(const QPointF& p) {
    if (!any_) {
      // The first point sets all four limits; starting from the zeros would pull the origin into
      // every box.
      minX_ = maxX_ = p.x(), minY_ = maxY_ = p.y(), any_ = true;
      return;
    }
    minX_ = std::min(minX_, p.x()), maxX_ = std::max(maxX_, p.x());
    minY_ = std::min(minY_, p.y()), maxY_ = std::max(maxY_, p.y());
  }
  void add(const QRectF& r) {
    add(r.topLeft());
    add(r.bottomRight());
  }
  void addPoints(const std::vector<cpp::CPoint>& points) {
    for (const auto& p : points) add(P(p));
  }
  void visitRect(const edif::CItem&, const edif::IRect& f, const edif::CGraphics&) override { add(R(f.GetBox())); }
  void visitEllipse(const edif::CItem&, const edif::IEllipse& f, const edif::CGraphics&) override { add(R(f.GetBox())); }
  void visitLine(const edif::CItem&, const edif::ILine& f, const edif::CGraphics&) override { addPoints(f.GetPoints()); }
  // The handles are added too; a Bezier curve stays within the hull of its points, so the box is
  // sure to hold it, perhaps with room to spare.
  void visitBezier(const edif::CItem&, const edif::IBezier& f, const edif::CGraphics&) override { addPoints(f.GetPoints()); }
  void visitArc(const edif::CItem&, const edif::IArc& f, const edif::CGraphics&) override { addPoints(f.GetPoints()); }
  // A text stands on its origin: its box is estimated from its height and length.
  void visitText(const edif::CItem& i, const edif::IText& f) override {
    if (!i.IsVisible() || f.GetText().empty()) return;
    const QPointF origin = P(f.GetOrigin());
    const double height = TextHeight(static_cast<const edif::CText&>(i));
    add(origin);
    // Each byte of the text counts as 0.6 of the height: four letters at height 6 reach 14.4 to
    // the right and 6 up, as y grows upwards in the document.
    add(origin + QPointF(0.6 * height * static_cast<double>(f.GetText().size()), height));
  }
  void visitPort(const edif::CItem& i, const edif::IPort&) override {
    const auto& port = static_cast<const edif::CPort&>(i);
    add(P(port.GetConnection()));
    // Visits the pin's own items with the same visitor, so they widen the same box.
    port.Items().AcceptItems(*this);
  }
  void visitOther(const edif::CItem&, int) override {}
  bool any() const { return any_; }
  QRectF box() const { return QRectF(QPointF(minX_, minY_), QPointF(maxX_, maxY_)); }

 private:
  double minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
  bool any_ = false;
};

// Draws the items of a symbol through the painter's transform; texts are
// drawn upright at their mapped origin.
class Painter final : public edif::CConstItemVisitor {
 public:
  // Keeps references to the painter and the transform, so both have to outlive this object. The
  // painter must already have the same transform set: shapes are drawn through it, while texts are
  // mapped by hand with `transform_`.
  Painter(QPainter& painter, const QTransform& transform, int variant)
      : painter_(painter), transform_(transform), variant_(variant) {}

  void visitRect(const edif::CItem& i, const edif::IRect& f, const edif::CGraphics& g) override {
    if (!Prepare(i, g, kDefaultPen)) return;
    painter_.drawRect(R(f.GetBox()));
  }
  void visitEllipse(const edif::CItem& i, const edif::IEllipse& f, const edif::CGraphics& g) override {
    if (!Prepare(i, g, kDefaultPen)) return;
    painter_.drawEllipse(R(f.GetBox()));
  }
  void visitLine(const edif::CItem& i, const edif::ILine& f, const edif::CGraphics& g) override {
    // `pinDepth_` is above zero only while visitPort walks a pin's items, and it switches the
    // fallback colour of their lines.
    if (!Prepare(i, g, pinDepth_ > 0 ? kPinColor : kDefaultPen)) return;
    QPolygonF polygon;
    for (const auto& p : f.GetPoints()) polygon << P(p);
    painter_.drawPolyline(polygon);
  }
  void visitBezier(const edif::CItem& i, const edif::IBezier& f, const edif::CGraphics& g) override {
    if (!Prepare(i, g, kDefaultPen)) return;
    painter_.drawPath(BezierPath(f.GetPoints()));
  }
  void visitArc(const edif::CItem& i, const edif::IArc& f, const edif::CGraphics& g) override {
    if (!Prepare(i, g, kDefaultPen) || f.GetPoints().size() < 3) return;
    const auto& p = f.GetPoints();
    painter_.drawPath(ArcPath(P(p[0]), P(p[1]), P(p[2])));
  }
  void visitText(const edif::CItem& i, const edif::IText& f) override {
    const auto& text = static_cast<const edif::CText&>(i);
    if (!i.IsVisible() || !Shows(text)) return;
    const QString shown = QString::fromStdString(f.GetText());
    if (shown.isEmpty()) return;
    // m11 is the scale from document units to pixels, so height 6 at scale 2.5 gives 15 pixels.
    // Below 6 pixels the text stops shrinking.
    const double pixels = std::max(6.0, TextHeight(text) * transform_.m11());
    painter_.save();
    // The document's y axis is flipped, so text drawn through the transform would stand upside
    // down. The transform is dropped and only the origin is mapped; restore brings back transform,
    // font and pen for the next item.
    painter_.resetTransform();
    QFont font = painter_.font();
    font.setPixelSize(static_cast<int>(pixels));
    painter_.setFont(font);
    painter_.setPen(ToQColor(text.GetColor(), kDefaultPen));
    painter_.drawText(transform_.map(P(f.GetOrigin())), shown);
    painter_.restore();
  }
  void visitPort(const edif::CItem& i, const edif::IPort& f) override {
    if (!i.IsVisible()) return;
    const auto& port = static_cast<const edif::CPort&>(i);
    // The depth has to be back at its old value after the walk, or the lines that follow would
    // take the pin colour.
    ++pinDepth_;
    port.Items().AcceptItems(*this);
    --pinDepth_;
    if (port.GetAttachedTexts().empty() && !f.GetName().empty()) {
      // A pin without a label of its own shows its name beside its end.
      painter_.save();
      painter_.resetTransform();
      painter_.setPen(kPinColor);
      painter_.drawText(transform_.map(P(port.GetConnection())) + QPointF(2, -2), QString::fromStdString(f.GetName()));
      painter_.restore();
    }
  }
  void visitOther(const edif::CItem&, int) override {}

 private:
  // A text of another variant is not shown, nor a base text that has a
  // variant of the active one.
  bool Shows(const edif::CText& text) const {
    // Number 0 marks a base text. With variant 2 active, a text of variant 2 shows and one of
    // variant 1 does not; a base text shows only if it has no variant 2 of its own.
    if (text.GetVariantNumber() != 0) return text.GetVariantNumber() == variant_;
    if (variant_ == 0) return true;
    for (const auto& variant : text.GetVariants())
      if (variant.first == variant_) return false;
    return true;
  }

  // Sets pen and brush for one shape and answers false for an invisible item, which the caller
  // then skips. Both are set on each call, so nothing carries over from the shape before.
  bool Prepare(const edif::CItem& item, const edif::CGraphics& graphics, const QColor& fallback) {
    if (!item.IsVisible()) return false;
    QPen pen(fallback);
    pen.setCosmetic(true);
    pen.setWidth(1);
    if (const auto& p = graphics.GetPen()) {
      pen.setColor(ToQColor(p->color, fallback));
      pen.setStyle(ToPenStyle(p->style));
      // The width is already in pixels here, so the pen has to stay cosmetic: width 2 at scale 3
      // is 6 pixels, and an ordinary pen would be scaled again to 18. Thin lines keep at least one
      // pixel.
      pen.setWidthF(std::max(1.0, p->width * transform_.m11()));
      pen.setCosmetic(true);
    }
    painter_.setPen(pen);
    QBrush brush(Qt::NoBrush);
    if (const auto& b = graphics.GetBrush(); b && Valid(b->color))
      brush = QBrush(ToQColor(b->color, fallback), ToBrushStyle(b->style));
    painter_.setBrush(brush);
    return true;
  }

  QPainter& painter_;
  const QTransform& transform_;
  int variant_;
  int pinDepth_ = 0;
};

}  // namespace

class KDocumentView::Canvas final : public QWidget {
 public:
  Canvas(KDocumentView& view, QWidget* parent) : QWidget(parent), view_(view) {
    setObjectName("KDocumentView");
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the whole rectangle itself, so Qt need not clear the background first.
    setAutoFillBackground(false);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    const CSeDocument* document = view_.GetSymeditDocument();
    const edif::CSymbol* symbol = document->activeSymbolPtr();
    if (symbol == nullptr) return;
    // Worked out anew for each paint, so the symbol follows changes in the widget's size and in
    // its own items. It stays alive as a local because `items` refers to it.
    const QTransform transform = view_.transform();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setTransform(transform);
    Painter items(painter, transform, document->activeSymbolGet().GetActiveVariant());
    symbol->Accept(items);
  }

 private:
  KDocumentView& view_;
};

// The document is made from the running instance, which has to exist by now. The canvas only
// stores the reference to this view, so passing *this before construction ends does no harm. It
// stays hidden until someone shows widget().
KDocumentView::KDocumentView(QWidget* viewArea, pfd::IStatusBar* statusBar, se::IPropertiesWndManager* properties,
                             se::ISymbolSelector* symbols, ITabSelector* tabs,
                             bsc::CCommandDispatcher::CCommandTarget* commandTarget)
    : document_(std::make_unique<CSeDocument>(*CSeInstance::get())),
      canvas_(new Canvas(*this, viewArea)),
      statusBar_(statusBar),
      properties_(properties),
      symbols_(symbols),
      tabs_(tabs),
      commandTarget_(commandTarget) {
  canvas_->hide();
  if (commandTarget_ != nullptr)
    document_->commandsDispatcherGet().RegisterCommandTarget("symbolview", commandTarget_);
}

KDocumentView::~KDocumentView() {
  // The canvas goes first, because its painting reaches the document through this view.
  delete canvas_.data();
  document_.reset();
}

QWidget* KDocumentView::widget() const { return canvas_; }

void KDocumentView::activate() {
  active_ = true;
  // The view's status-bar set becomes the one the window shows.
  if (auto* set = dynamic_cast<CStatusBarImpl*>(statusBar_)) set->activate();
  canvas_->update();
}

void KDocumentView::deactivate() { active_ = false; }

// A document with no file, or whose file does not exist yet, counts as writable, since a save can
// still create it. An existing file is read-only if the file system forbids writing or another
// editor holds the lock; our own lock does not count.
bool KDocumentView::isReadOnly() const {
  const std::string& file = document_->FileNameGet();
  if (file.empty()) return false;
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return false;
  if (!QFileInfo(QString::fromStdString(file)).isWritable()) return true;
  // Another editor working on the symbol holds its lock.
  return is_symbol_locked(file) && !is_symbol_locked_by_current_editor(file);
}

// Fits the drawing into the canvas with y pointing up. With no symbol or nothing to show it is the
// identity. A 1000 by 500 canvas and a box from (0,0) to (100,100) leave 840 by 420 inside the
// margins, so the scale is 4.2, dx is 290 and dy is 460, and (50,50) lands at (500,250).
QTransform KDocumentView::transform() const {
  const edif::CSymbol* symbol = document_->activeSymbolPtr();
  if (symbol == nullptr) return QTransform();
  Extent extent;
  const cpp::CBox outline = symbol->OutlineGet();
  // An outline without extent is left out, or its single point would stretch the box although
  // nothing is drawn there.
  if (outline.GetMinX() != outline.GetMaxX() || outline.GetMinY() != outline.GetMaxY()) extent.add(R(outline));
  symbol->Accept(extent);
  if (!extent.any()) return QTransform();
  QRectF box = extent.box();
  // A lone vertical or horizontal line has no width or height; widening the box about its middle
  // keeps the divisions below finite.
  if (box.width() < 1) box.adjust(-0.5, 0, 0.5, 0);
  if (box.height() < 1) box.adjust(0, -0.5, 0, 0.5);
  const double width = canvas_->width() * (1 - 2 * kMargin);
  const double height = canvas_->height() * (1 - 2 * kMargin);
  // The smaller ratio fits both directions and keeps the proportions. The lower limit keeps the
  // scale above zero, and the transform invertible, when the canvas has no size.
  const double scale = std::max(1e-6, std::min(width / box.width(), height / box.height()));
  const QPointF centre = box.center();
  // x' = s·x + dx, y' = −s·y + dy, with the box's centre at the widget's centre.
  return QTransform(scale, 0, 0, -scale, canvas_->width() / 2.0 - scale * centre.x(),
                    canvas_->height() / 2.0 + scale * centre.y());
}

// Uses the same transform as painting, so the result is where the point is drawn at the canvas's
// present size. It is recomputed on each call, with a walk over the symbol's items.
QPointF KDocumentView::mapToWidget(const cpp::CPoint& point) const { return transform().map(P(point)); }

}  // namespace symedit
