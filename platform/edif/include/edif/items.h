#pragma once
// Items of the symbol editor's model and the visitors that walk them. Every
// item has an id (unique within its container, 0 before a container takes it
// over), a visible flag and attributes. An item's Accept calls the visitor
// slot of its kind with the item and its typed face; figures pass their
// graphics attributes as well. The base visits do nothing; visitOther, for
// kinds no slot names, is the one slot every visitor must write.
#include <string>
#include <vector>

#include "cpp/color.h"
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
  CAttributes& GetAttributes() { return attributes_; }
  const CAttributes& GetAttributes() const { return attributes_; }

  virtual void Accept(CItemVisitor& visitor) = 0;
  virtual void Accept(CConstItemVisitor& visitor) const = 0;

 protected:
  CItem() = default;

 private:
  HITEM id_ = kNoItem;
  bool visible_ = true;
  CAttributes attributes_;
};

// Graphics attributes of a figure.
struct CGraphics {
  cpp::CColor color = cpp::CColor::Invalid();
  int fillStyle = 3;  // kFillHollow
  int lineStyle = 1;  // kLineSolid
  int lineWidth = 0;
};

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
};

// --- Items

// Rectangles and ellipses: a box and graphics attributes.
class CRect : public CItem, public IRect {
 public:
  explicit CRect(const cpp::CBox& box) : box_(box) {}
  cpp::CBox GetBox() const override { return box_; }
  CGraphics& Graphics() { return graphics_; }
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
  CGraphics& Graphics() { return graphics_; }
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
  CGraphics& Graphics() { return graphics_; }
  void Accept(CItemVisitor& visitor) override;
  void Accept(CConstItemVisitor& visitor) const override;

 private:
  std::vector<cpp::CPoint> points_;
  CGraphics graphics_;
};
using CLine = CPointFigure<ILine, 0>;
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

class CText : public CItem, public IText {
 public:
  CText(std::string text, const cpp::CPoint& origin) : text_(std::move(text)), origin_(origin) {}
  const std::string& GetText() const override { return text_; }
  cpp::CPoint GetOrigin() const override { return origin_; }
  void Accept(CItemVisitor& visitor) override { visitor.visitText(*this, *this); }
  void Accept(CConstItemVisitor& visitor) const override { visitor.visitText(*this, *this); }

 private:
  std::string text_;
  cpp::CPoint origin_;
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
using CPort = CNamedItem<IPort, 1>;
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

// An off-page connector of a sheet: the port symbol it shows (its template),
// where it stands and its angle in degrees.
class COffPageConnector : public CItem {
 public:
  COffPageConnector(std::string templateName, const cpp::CPoint& origin, int angle)
      : template_(std::move(templateName)), origin_(origin), angle_(angle) {}
  const std::string& GetTemplate() const { return template_; }
  cpp::CPoint GetOrigin() const { return origin_; }
  int GetAngle() const { return angle_; }
  void Accept(CItemVisitor& visitor) override { visitor.visitOther(*this, kOtherOffPageConnector); }
  void Accept(CConstItemVisitor& visitor) const override { visitor.visitOther(*this, kOtherOffPageConnector); }

 private:
  std::string template_;
  cpp::CPoint origin_;
  int angle_ = 0;
};

}  // namespace edif
