#pragma once
// Items of the symbol editor's model and the visitors that walk them. Every
// item has an id (unique within its container, 0 before a container takes it
// over), a visible flag and attributes. An item's Accept calls the visitor
// slot of its kind with the item and its typed face; figures pass their
// graphics attributes as well. The base visits do nothing; visitOther, for
// kinds no slot names, is the one slot every visitor must write.
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cpp/color.h"
#include "cpp/font.h"
#include "cpp/geometry.h"
#include "edif/attributes.h"

namespace edif {

using HITEM = int;  // an item's id
constexpr HITEM kNoItem = 0;

class CItemVisitor;
class CConstItemVisitor;

class CItem {
 public:
  virtual ~CItem() = default;

  HITEM GetId() const { return id_; }
  void SetId(HITEM id) { id_ = id; }
  bool IsVisible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }
  bool IsRotatable() const { return rotatable_; }
  void SetRotatable(bool on) { rotatable_ = on; }
  bool IsTransparent() const { return transparent_; }
  void SetTransparent(bool on) { transparent_ = on; }
  bool IsScaleable() const { return scaleable_; }
  void SetScaleable(bool on) { scaleable_ = on; }
  bool IsBackground() const { return background_; }
  void SetBackground(bool on) { background_ = on; }
  CAttributes& GetAttributes() { return attributes_; }
  const CAttributes& GetAttributes() const { return attributes_; }

  virtual void Accept(CItemVisitor& visitor) = 0;
  virtual void Accept(CConstItemVisitor& visitor) const = 0;

 protected:
  CItem() = default;

 private:
  HITEM id_ = kNoItem;
  bool visible_ = true;
  bool rotatable_ = false;
  bool transparent_ = false;
  bool scaleable_ = false;
  bool background_ = false;
  CAttributes attributes_;
};

// Graphics attributes of a figure or a port: a pen that draws its lines and
// a brush that fills it, either of which may be absent (the default look).
struct CPen {
  cpp::CColor color = cpp::CColor::Invalid();
  int style = 1;  // ELineStyle
  int width = 1;
  bool operator==(const CPen&) const = default;
};
struct CBrush {
  cpp::CColor color = cpp::CColor::Invalid();
  int style = 3;  // EFillStyle
  bool operator==(const CBrush&) const = default;
};

class IGraphicsAttr {
 public:
  const std::optional<CPen>& GetPen() const { return pen_; }
  void SetPen(std::optional<CPen> pen) { pen_ = std::move(pen); }
  const std::optional<CBrush>& GetBrush() const { return brush_; }
  void SetBrush(std::optional<CBrush> brush) { brush_ = std::move(brush); }

 private:
  std::optional<CPen> pen_;
  std::optional<CBrush> brush_;
};
using CGraphics = IGraphicsAttr;

// A whole graphics style: line and fill style, one colour and a width.
struct CGraphStyle {
  CGraphStyle() = default;
  CGraphStyle(int line, int fill, const cpp::CColor& colour, int lineWidth)
      : lineStyle(line), fillStyle(fill), color(colour), width(lineWidth) {}
  int lineStyle = 0;
  int fillStyle = 3;
  cpp::CColor color = cpp::CColor::Invalid();
  int width = 1;
  bool operator==(const CGraphStyle&) const = default;
};

// True when the attributes carry a pen or a brush.
bool HasGraphStyle(const IGraphicsAttr& graphics);
// The style of the attributes: line style, colour and width of the pen, fill
// style of the brush (the colour of the brush when there is no pen); what is
// absent keeps the defaults of CGraphStyle.
CGraphStyle GetGraphStyle(const IGraphicsAttr& graphics);
// Gives the attributes the pen (colour, line style, width) and the brush
// (colour, fill style) of the style.
void SetGraphStyle(IGraphicsAttr& graphics, const CGraphStyle& style);

// --- Faces: what a visitor reads of each kind.

class IRect {
 public:
  virtual ~IRect() = default;
  virtual cpp::CBox GetBox() const = 0;
};

class ILine {
 public:
  virtual ~ILine() = default;
  virtual const std::vector<cpp::CPoint>& GetPoints() const = 0;
};

class IEllipse {
 public:
  virtual ~IEllipse() = default;
  virtual cpp::CBox GetBox() const = 0;
};

class IBezier {
 public:
  virtual ~IBezier() = default;
  virtual const std::vector<cpp::CPoint>& GetPoints() const = 0;
};

class IArc {
 public:
  virtual ~IArc() = default;
  virtual const std::vector<cpp::CPoint>& GetPoints() const = 0;  // start, middle, end
};

class IText {
 public:
  // What a text shows; the import and export agree on these numbers.
  enum EType : int {
    kFree = 0,
    kPropertyName = 1,
    kPinNumber = 2,
    kPropertyValue = 3,
    kDesignator = 4,
    kProperty = 5,
    kPinLabel = 6,
    kSymbolLabel = 8,
  };
  // A variant of a text: its number and the id of the text that shows it.
  using Variant = std::pair<int, HITEM>;

  virtual ~IText() = default;
  virtual const std::string& GetText() const = 0;
  virtual cpp::CPoint GetOrigin() const = 0;
};

// A named thing of a symbol: pins, ports, bitmaps, states, transitions, I/O
// cells and components all have a name in the stand-in.
class INamed {
 public:
  virtual ~INamed() = default;
  virtual const std::string& GetName() const = 0;
  virtual void SetName(std::string name) = 0;
};

class IPin : public INamed {};
class IPort : public INamed {};
class IBitmap : public INamed {};
class IState : public INamed {};
class ITransition : public INamed {};
class IIOCell : public INamed {};
class IComponent : public INamed {};

class CItemVisitor {
 public:
  virtual ~CItemVisitor() = default;
  virtual void visitRect(CItem& item, IRect& face, CGraphics& graphics) { (void)item, (void)face, (void)graphics; }
  virtual void visitLine(CItem& item, ILine& face, CGraphics& graphics) { (void)item, (void)face, (void)graphics; }
  virtual void visitEllipse(CItem& item, IEllipse& face, CGraphics& graphics) { (void)item, (void)face, (void)graphics; }
  virtual void visitBezier(CItem& item, IBezier& face, CGraphics& graphics) { (void)item, (void)face, (void)graphics; }
  virtual void visitArc(CItem& item, IArc& face, CGraphics& graphics) { (void)item, (void)face, (void)graphics; }
  virtual void visitText(CItem& item, IText& face) { (void)item, (void)face; }
  virtual void visitPin(CItem& item, IPin& face) { (void)item, (void)face; }
  virtual void visitPort(CItem& item, IPort& face) { (void)item, (void)face; }
  virtual void visitBitmap(CItem& item, IBitmap& face) { (void)item, (void)face; }
  virtual void visitState(CItem& item, IState& face) { (void)item, (void)face; }
  virtual void visitTransition(CItem& item, ITransition& face) { (void)item, (void)face; }
  virtual void visitIOCell(CItem& item, IIOCell& face) { (void)item, (void)face; }
  virtual void visitComponent(CItem& item, IComponent& face) { (void)item, (void)face; }
  // Items of a kind no slot above names (off-page connectors among them).
  virtual void visitOther(CItem& item, int kind) = 0;
};

class CConstItemVisitor {
 public:
  virtual ~CConstItemVisitor() = default;
  virtual void visitRect(const CItem& item, const IRect& face, const CGraphics& graphics) { (void)item, (void)face, (void)graphics; }
  virtual void visitLine(const CItem& item, const ILine& face, const CGraphics& graphics) { (void)item, (void)face, (void)graphics; }
  virtual void visitEllipse(const CItem& item, const IEllipse& face, const CGraphics& graphics) { (void)item, (void)face, (void)graphics; }
  virtual void visitBezier(const CItem& item, const IBezier& face, const CGraphics& graphics) { (void)item, (void)face, (void)graphics; }
  virtual void visitArc(const CItem& item, const IArc& face, const CGraphics& graphics) { (void)item, (void)face, (void)graphics; }
  virtual void visitText(const CItem& item, const IText& face) { (void)item, (void)face; }
  virtual void visitPin(const CItem& item, const IPin& face) { (void)item, (void)face; }
  virtual void visitPort(const CItem& item, const IPort& face) { (void)item, (void)face; }
  virtual void visitBitmap(const CItem& item, const IBitmap& face) { (void)item, (void)face; }
  virtual void visitState(const CItem& item, const IState& face) { (void)item, (void)face; }
  virtual void visitTransition(const CItem& item, const ITransition& face) { (void)item, (void)face; }
  virtual void visitIOCell(const CItem& item, const IIOCell& face) { (void)item, (void)face; }
  virtual void visitComponent(const CItem& item, const IComponent& face) { (void)item, (void)face; }
  virtual void visitOther(const CItem& item, int kind) = 0;
};

// Kind codes that items of no visitor slot pass to visitOther.
enum EOtherKind : int {
  kOtherOffPageConnector = 1,
  kOtherElem = 2,
  kOtherNet = 3,
  kOtherRipper = 4,
};

// --- Item containers (symbols, pages and a port's own items)

// Owns its items in the order they were taken over and finds them by id.
// Ids grow within a container, are never handed out twice and never change
// while the item is held.
class CItemsContainer {
 public:
  using ItemList = std::vector<std::unique_ptr<CItem>>;
  using IdMap = std::unordered_map<HITEM, CItem*>;
  using id_iterator = IdMap::const_iterator;

  CItemsContainer() = default;
  CItemsContainer(const CItemsContainer&) = delete;
  CItemsContainer& operator=(const CItemsContainer&) = delete;
  virtual ~CItemsContainer() = default;

  // An id above every id this container has handed out or taken over; once
  // an item holds the largest id there is none above, and the lowest ids
  // never used are handed out instead (still never one twice).
  HITEM NextFreeId();
  // Keeps the ids 1..count for items taken over with their own ids:
  // NextFreeId hands out none of them.
  void preserveIdRange(HITEM count);
  // The item of that id; endItems() when there is none.
  id_iterator findItem(HITEM id) const { return byId_.find(id); }
  id_iterator endItems() const { return byId_.end(); }
  // The item of that id; null for kNoItem and unknown ids.
  CItem* getItem(HITEM id) const;
  // Takes the item over under its own id (appended to the items). An item
  // without an id, or with an id the container holds, is refused with
  // std::invalid_argument.
  CItem& takeoverItem(std::unique_ptr<CItem> item);
  // Takes the item over under the given id, or the next free one for
  // kNoItem; null (the item dropped) when the id is taken.
  CItem* takeoverItem(std::unique_ptr<CItem> item, HITEM id);
  // Takes the item of that id out of the container and gives it back (the
  // last item at once, any other with a search); null for an unknown id.
  // NextFreeId still never hands its id out; takeoverItem takes it back.
  std::unique_ptr<CItem> releaseItem(HITEM id);

  const ItemList& GetItems() const { return items_; }
  std::size_t ItemCount() const { return items_.size(); }
  // Each item, in order.
  void AcceptItems(CItemVisitor& visitor);
  void AcceptItems(CConstItemVisitor& visitor) const;

 private:
  ItemList items_;
  IdMap byId_;
  // Wider than an id: an item may hold the largest id, and the next one is
  // then past every id.
  long long next_ = 1;
  HITEM lowest_ = 1;  // where the search for unused low ids goes on
};

// --- Items

// Rectangles and ellipses: a box and graphics attributes.
class CRect : public CItem, public IRect {
 public:
  explicit CRect(const cpp::CBox& box) : box_(box) {}
  cpp::CBox GetBox() const override { return box_; }
  void SetBox(const cpp::CBox& box) { box_ = box; }
  CGraphics& Graphics() { return graphics_; }
  const CGraphics& Graphics() const { return graphics_; }
  void Accept(CItemVisitor& visitor) override { visitor.visitRect(*this, *this, graphics_); }
  void Accept(CConstItemVisitor& visitor) const override { visitor.visitRect(*this, *this, graphics_); }

 private:
  cpp::CBox box_;
  CGraphics graphics_;
};

class CEllipse : public CItem, public IEllipse {
 public:
  explicit CEllipse(const cpp::CBox& box) : box_(box) {}
  cpp::CBox GetBox() const override { return box_; }
  void SetBox(const cpp::CBox& box) { box_ = box; }
  CGraphics& Graphics() { return graphics_; }
  const CGraphics& Graphics() const { return graphics_; }
  void Accept(CItemVisitor& visitor) override { visitor.visitEllipse(*this, *this, graphics_); }
  void Accept(CConstItemVisitor& visitor) const override { visitor.visitEllipse(*this, *this, graphics_); }

 private:
  cpp::CBox box_;
  CGraphics graphics_;
};

// Polylines, Bezier curves and arcs: points and graphics attributes.
template <class Face, int Slot>
class CPointFigure : public CItem, public Face {
 public:
  explicit CPointFigure(std::vector<cpp::CPoint> points) : points_(std::move(points)) {}
  const std::vector<cpp::CPoint>& GetPoints() const override { return points_; }
  void SetPoints(std::vector<cpp::CPoint> points) { points_ = std::move(points); }
  CGraphics& Graphics() { return graphics_; }
  const CGraphics& Graphics() const { return graphics_; }
  // Arcs: the ratio of the x radius to the y radius (1 for a circle).
  double GetRatio() const { return ratio_; }
  void SetRatio(double ratio) { ratio_ = ratio; }
  void Accept(CItemVisitor& visitor) override;
  void Accept(CConstItemVisitor& visitor) const override;

 private:
  std::vector<cpp::CPoint> points_;
  CGraphics graphics_;
  double ratio_ = 1.0;
};
using CLine = CPointFigure<ILine, 0>;
// Bezier points come in nodes of three: incoming handle, anchor, outgoing handle.
using CBezier = CPointFigure<IBezier, 1>;
using CArc = CPointFigure<IArc, 2>;

template <class Face, int Slot>
void CPointFigure<Face, Slot>::Accept(CItemVisitor& visitor) {
  if constexpr (Slot == 0) visitor.visitLine(*this, *this, graphics_);
  else if constexpr (Slot == 1) visitor.visitBezier(*this, *this, graphics_);
  else visitor.visitArc(*this, *this, graphics_);
}

template <class Face, int Slot>
void CPointFigure<Face, Slot>::Accept(CConstItemVisitor& visitor) const {
  if constexpr (Slot == 0) visitor.visitLine(*this, *this, graphics_);
  else if constexpr (Slot == 1) visitor.visitBezier(*this, *this, graphics_);
  else visitor.visitArc(*this, *this, graphics_);
}

// A text: what it shows, where and how, and whom it belongs to (the owner
// id names an item of the same container, kNoItem for none). A text may be a
// variant of a base text (base id); the base lists its variants.
class CText : public CItem, public IText {
 public:
  CText(std::string text, const cpp::CPoint& origin) : text_(std::move(text)), origin_(origin) {}
  const std::string& GetText() const override { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  cpp::CPoint GetOrigin() const override { return origin_; }
  void SetOrigin(const cpp::CPoint& origin) { origin_ = origin; }
  int GetAngle() const { return angle_; }
  void SetAngle(int angle) { angle_ = angle; }
  int GetJustification() const { return justification_; }
  int GetJustification2() const { return justification2_; }
  void SetJustification(int first, int second) { justification_ = first, justification2_ = second; }
  const std::optional<cpp::CFont>& GetFont() const { return font_; }
  void SetFont(std::optional<cpp::CFont> font) { font_ = std::move(font); }
  cpp::CColor GetColor() const { return color_; }
  void SetColor(const cpp::CColor& color) { color_ = color; }
  EType GetType() const { return type_; }
  void SetType(EType type) { type_ = type; }
  HITEM GetOwnerId() const { return owner_; }
  void SetOwnerId(HITEM owner) { owner_ = owner; }
  const std::string& GetPinName() const { return pinName_; }
  void SetPinName(std::string name) { pinName_ = std::move(name); }
  int GetVariantNumber() const { return variant_; }
  void SetVariantNumber(int number) { variant_ = number; }
  HITEM GetBaseId() const { return base_; }
  void SetBaseId(HITEM base) { base_ = base; }
  const std::vector<Variant>& GetVariants() const { return variants_; }
  // Registers a variant (number, id of its text) with this base text.
  void RegisterVariant(int number, HITEM id) { variants_.emplace_back(number, id); }
  void ClearVariants() { variants_.clear(); }

  void Accept(CItemVisitor& visitor) override { visitor.visitText(*this, *this); }
  void Accept(CConstItemVisitor& visitor) const override { visitor.visitText(*this, *this); }

 private:
  std::string text_;
  cpp::CPoint origin_;
  int angle_ = 0;
  int justification_ = 0;
  int justification2_ = 0;
  std::optional<cpp::CFont> font_;
  cpp::CColor color_ = cpp::CColor::Invalid();
  EType type_ = kFree;
  HITEM owner_ = kNoItem;
  std::string pinName_;
  int variant_ = 0;
  HITEM base_ = kNoItem;
  std::vector<Variant> variants_;
};

// Items known by a name; Slot selects the visitor slot.
template <class Face, int Slot>
class CNamedItem : public CItem, public Face {
 public:
  explicit CNamedItem(std::string name) : name_(std::move(name)) {}
  const std::string& GetName() const override { return name_; }
  void SetName(std::string name) override { name_ = std::move(name); }
  void Accept(CItemVisitor& visitor) override;
  void Accept(CConstItemVisitor& visitor) const override;

 private:
  std::string name_;
};
using CPin = CNamedItem<IPin, 0>;
using CBitmap = CNamedItem<IBitmap, 2>;
using CState = CNamedItem<IState, 3>;
using CTransition = CNamedItem<ITransition, 4>;
using CIOCell = CNamedItem<IIOCell, 5>;
using CComponent = CNamedItem<IComponent, 6>;

template <class Face, int Slot>
void CNamedItem<Face, Slot>::Accept(CItemVisitor& visitor) {
  if constexpr (Slot == 0) visitor.visitPin(*this, *this);
  else if constexpr (Slot == 1) visitor.visitPort(*this, *this);
  else if constexpr (Slot == 2) visitor.visitBitmap(*this, *this);
  else if constexpr (Slot == 3) visitor.visitState(*this, *this);
  else if constexpr (Slot == 4) visitor.visitTransition(*this, *this);
  else if constexpr (Slot == 5) visitor.visitIOCell(*this, *this);
  else visitor.visitComponent(*this, *this);
}

template <class Face, int Slot>
void CNamedItem<Face, Slot>::Accept(CConstItemVisitor& visitor) const {
  if constexpr (Slot == 0) visitor.visitPin(*this, *this);
  else if constexpr (Slot == 1) visitor.visitPort(*this, *this);
  else if constexpr (Slot == 2) visitor.visitBitmap(*this, *this);
  else if constexpr (Slot == 3) visitor.visitState(*this, *this);
  else if constexpr (Slot == 4) visitor.visitTransition(*this, *this);
  else if constexpr (Slot == 5) visitor.visitIOCell(*this, *this);
  else visitor.visitComponent(*this, *this);
}

// A pin of a symbol: its name and bus range, where it connects (relative to
// its symbol), how it is drawn and what it is; the texts attached to it (by
// id, in the symbol) and its own items (the pin line).
class CPort : public CItem, public IPort {
 public:
  explicit CPort(std::string name = {}) : name_(std::move(name)) {}
  const std::string& GetName() const override { return name_; }
  void SetName(std::string name) override { name_ = std::move(name); }
  const std::string& GetBusRange() const { return busRange_; }
  void SetBusRange(std::string range) { busRange_ = std::move(range); }
  int GetAngle() const { return angle_; }
  void SetAngle(int angle) { angle_ = angle; }
  int GetGraphicsStyle() const { return style_; }
  void SetGraphicsStyle(int style) { style_ = style; }
  int GetLength() const { return length_; }
  void SetLength(int length) { length_ = length; }
  cpp::CPoint GetConnection() const { return connection_; }
  void SetConnection(const cpp::CPoint& point) { connection_ = point; }
  // What kind of pin (the import sets 1) and how its end is shaped (3).
  int GetPinKind() const { return pinKind_; }
  void SetPinKind(int kind) { pinKind_ = kind; }
  int GetPinShape() const { return pinShape_; }
  void SetPinShape(int shape) { pinShape_ = shape; }
  int GetPinId() const { return pinId_; }
  void SetPinId(int id) { pinId_ = id; }
  int GetPinType() const { return pinType_; }
  void SetPinType(int type) { pinType_ = type; }
  bool IsLabelSense() const { return labelSense_; }
  void SetLabelSense(bool on) { labelSense_ = on; }
  const std::vector<HITEM>& GetAttachedTexts() const { return attached_; }
  void AttachText(HITEM textId) { attached_.push_back(textId); }
  // Its own items; most ports have none, and only a port given items holds a container.
  CItemsContainer& Items() {
    if (!items_) items_ = std::make_unique<CItemsContainer>();
    return *items_;
  }
  const CItemsContainer& Items() const { return items_ ? *items_ : NoItems(); }
  IGraphicsAttr& Graphics() { return graphics_; }
  const IGraphicsAttr& Graphics() const { return graphics_; }

  void Accept(CItemVisitor& visitor) override { visitor.visitPort(*this, *this); }
  void Accept(CConstItemVisitor& visitor) const override { visitor.visitPort(*this, *this); }

 private:
  std::string name_;
  std::string busRange_;
  int angle_ = 0;
  int style_ = 0;
  int length_ = 0;
  cpp::CPoint connection_;
  int pinKind_ = 0;
  int pinShape_ = 0;
  int pinId_ = 0;
  int pinType_ = 0;
  bool labelSense_ = false;
  std::vector<HITEM> attached_;
  std::unique_ptr<CItemsContainer> items_;
  IGraphicsAttr graphics_;

  static const CItemsContainer& NoItems();
};

// Factories: items not yet in a container (id kNoItem).
std::unique_ptr<CArc> CreateArc(const cpp::CPoint& start, const cpp::CPoint& middle, const cpp::CPoint& end,
                                double ratio = 1.0);
std::unique_ptr<CRect> CreateRect(const cpp::CBox& box);
std::unique_ptr<CEllipse> CreateEllipse(const cpp::CBox& box);
std::unique_ptr<CLine> CreateLine(std::vector<cpp::CPoint> points);
std::unique_ptr<CText> CreateText(std::string text, const cpp::CPoint& origin);
std::unique_ptr<CPort> CreatePort(std::string name);

// An off-page connector of a sheet: the port symbol it shows (its template,
// in a view of a library), where it stands, its angle in degrees, the port
// name it carries, its reference, and the attributes of the instance's pins.
// A diagram visitor (sheet.h) gets it through visitOffPageConnector, any
// other visitor through visitOther.
class COffPageConnector : public CItem {
 public:
  COffPageConnector() = default;
  COffPageConnector(std::string templateName, const cpp::CPoint& origin, int angle)
      : template_(std::move(templateName)), origin_(origin), angle_(angle) {}
  const std::string& GetTemplate() const { return template_; }
  void SetTemplate(std::string name) { template_ = std::move(name); }
  cpp::CPoint GetOrigin() const { return origin_; }
  void SetOrigin(const cpp::CPoint& origin) { origin_ = origin; }
  int GetAngle() const { return angle_; }
  void SetAngle(int angle) { angle_ = angle; }
  const std::string& GetPortName() const { return portName_; }
  void SetPortName(std::string name) { portName_ = std::move(name); }
  const std::string& GetView() const { return view_; }
  void SetView(std::string view) { view_ = std::move(view); }
  const std::string& GetLibrary() const { return library_; }
  void SetLibrary(std::string library) { library_ = std::move(library); }
  const std::string& GetReference() const { return reference_; }
  void SetReference(std::string reference) { reference_ = std::move(reference); }
  CAttributes& GetInstancePinAttributes() { return pinAttributes_; }
  const CAttributes& GetInstancePinAttributes() const { return pinAttributes_; }
  void Accept(CItemVisitor& visitor) override { visitor.visitOther(*this, kOtherOffPageConnector); }
  void Accept(CConstItemVisitor& visitor) const override;

 private:
  std::string template_;
  cpp::CPoint origin_;
  int angle_ = 0;
  std::string portName_;
  std::string view_;
  std::string library_;
  std::string reference_;
  CAttributes pinAttributes_;
};

}  // namespace edif
