/*
 * Builds symbols and sheet pages from a stream of records. The parser shows the kind of the next
 * record; each reader consumes its own record and then those that belong to it, and leaves the
 * first foreign one to its caller. A header block comes first, then a body loop that runs until
 * the end record and fails on a kind it has no place for. CBasicLoader holds the readers both
 * formats share, and its option flags make figures, attributes or styles be passed over instead of
 * stored. CPageLoader also limits coordinates to what fits after scaling to editor units.
 */
#include "loaders.h"

#include <climits>
#include <cstdlib>
#include <iostream>

#include "cpp/numbers.h"

namespace sk {

// The text names the parser's look-ahead line, which is the record that could not be placed and
// not the last one consumed. It is printed while the exception is being built, so it appears on
// standard output even where a catch handles the error.
CLoadError::CLoadError(const CLineParser& parser, const std::string& message) {
  const CParseBuffer& buffer = parser.GetBuffer();
  message_ = "logic error in file " + buffer.GetFileName() + "\n" + message + " at line " +
             cpp::ToString(buffer.GetLookaheadLineNumber()) + "\n" + EchoedLine(buffer.GetLookahead());
  std::cout << message_;
}

namespace detail {

bool IsEndKind(int kind) { return kind == kEnd; }

// Records allowed between the items of a body. Version, datastamp and case records are not among
// them: they are accepted only in the opening block that ReadHeader reads.
bool IsHeaderRecordKind(int kind) {
  return kind == kBoundingBox || kind == kSheetSize || kind == kLastId || kind == kBlockType || kind == kTimestamp;
}

bool IsFigureKind(int kind) {
  return kind == kArc || kind == kBox || kind == kCircle || kind == kPolyline || kind == kText;
}

// A plain attribute record is no item of a body, here or in a sheet: it must directly follow
// something that takes it, such as a pin, or the body loop fails.
bool IsSymbolItemKind(int kind) { return kind == kPin || kind == kUAttribute || IsFigureKind(kind); }

bool IsSheetItemKind(int kind) {
  return kind == kUAttribute || kind == kInstance || kind == kNet || IsFigureKind(kind);
}

// --- CBasicLoader

CBasicLoader::CBasicLoader(std::istream& in, const std::string& filePath, int options)
    : skipFigures_((options & kSkipFigures) != 0),
      skipAttributes_((options & kSkipAttributes) != 0),
      skipStyles_((options & kSkipStyles) != 0),
      parser_(in, filePath) {}

CBasicLoader::~CBasicLoader() = default;

// Must not return: the default case of ReadGraphic ends with this call and has no value to give
// back after it.
void CBasicLoader::Fail(const char* message) const { throw CLoadError(parser_, message); }

// Does nothing, so the shared readers can call it for every format; CPageLoader has its own
// version that enforces a range.
void CBasicLoader::CheckPoint(long long /*x*/, long long /*y*/) {}

// The first record of another kind ends the block and stays unconsumed for the body loop. An input
// without any of these records gives an empty header, not a null one.
std::shared_ptr<CHeader> CBasicLoader::ReadHeader() {
  auto header = std::make_shared<CHeader>();
  for (;;) {
    switch (parser_.GetKind()) {
      case kVersion: header->SetVersion(parser_.Parse<V_line>()); break;
      case kDatastamp: header->SetDatastamp(parser_.Parse<K_line>()); break;
      case kCaseSensitive: header->SetCaseSensitive(parser_.Parse<F_line>()); break;
      case kTimestamp: header->SetTimestamp(parser_.Parse<R_line>()); break;
      default: return header;
    }
  }
}

// The point is checked before the record is moved into the list, after which variant is null.
VariantList CBasicLoader::ReadVariants() {
  VariantList variants;
  while (parser_.GetKind() == kVariant) {
    auto variant = parser_.Parse<TVRNT_line>();
    CheckPoint(variant->x, variant->y);
    variants.push_back(std::move(variant));
  }
  return variants;
}

// Styles are made only where a style line follows: most items have none.
std::shared_ptr<CGraphStyle> CBasicLoader::ReadGraphStyle() {
  // Stays null when no style line follows. When styles are skipped, the lines are consumed and the
  // object is still made, so the caller gets an empty style and not null.
  std::shared_ptr<CGraphStyle> style;
  for (int kind = parser_.GetKind(); kind == kGraphAttr || kind == kGraphStyle; kind = parser_.GetKind()) {
    if (!style) style = std::make_shared<CGraphStyle>();
    if (skipStyles_)
      parser_.Skip();
    else if (kind == kGraphAttr)
      style->SetGraphAttr(parser_.Parse<Q_line>());
    else
      style->SetStyleLine(parser_.Parse<GRPHSTL_line>());
  }
  return style;
}

// Works as ReadGraphStyle does, but takes font style lines. A graph style line ends the loop and
// is left to the caller.
std::shared_ptr<CFontStyle> CBasicLoader::ReadFontStyle() {
  std::shared_ptr<CFontStyle> style;
  for (int kind = parser_.GetKind(); kind == kGraphAttr || kind == kFontStyle; kind = parser_.GetKind()) {
    if (!style) style = std::make_shared<CFontStyle>();
    if (skipStyles_)
      parser_.Skip();
    else if (kind == kGraphAttr)
      style->SetGraphAttr(parser_.Parse<Q_line>());
    else
      style->SetStyleLine(parser_.Parse<FNTSTL_line>());
  }
  return style;
}

// Variants are read before styles, and this order is fixed: a variant line after a style line is
// taken by no reader, so it reaches the body loop and fails there.
std::shared_ptr<CAttribute> CBasicLoader::ReadAttribute() {
  auto attribute = std::make_shared<CAttribute>(parser_.Parse<A_line>());
  CheckPoint(attribute->GetLine()->x, attribute->GetLine()->y);
  attribute->SetVariants(ReadVariants());
  attribute->SetFontStyle(ReadFontStyle());
  return attribute;
}

std::shared_ptr<CAttribute> CBasicLoader::ReadUAttribute() {
  auto attribute = std::make_shared<CAttribute>(parser_.Parse<U_line>());
  CheckPoint(attribute->GetLine()->x, attribute->GetLine()->y);
  attribute->SetVariants(ReadVariants());
  attribute->SetFontStyle(ReadFontStyle());
  return attribute;
}

std::shared_ptr<CLabel> CBasicLoader::ReadLabel() {
  auto label = std::make_shared<CLabel>(parser_.Parse<L_line>());
  CheckPoint(label->GetLine()->x, label->GetLine()->y);
  label->SetVariants(ReadVariants());
  label->SetFontStyle(ReadFontStyle());
  return label;
}

// Leaves the style lines unread: ReadFigure fetches them afterwards, since the style belongs to
// the figure and not to the text.
std::shared_ptr<IGraph> CBasicLoader::ReadText() {
  auto text = std::make_shared<CText>(parser_.Parse<T_line>());
  CheckPoint(text->GetLine()->x, text->GetLine()->y);
  text->SetVariants(ReadVariants());
  return text;
}

std::shared_ptr<IGraph> CBasicLoader::ReadGraphic() {
  switch (parser_.GetKind()) {
    case kArc: {
      auto arc = parser_.Parse<a_line>();
      CheckPoint(arc->x1, arc->y1);
      CheckPoint(arc->x2, arc->y2);
      CheckPoint(arc->x3, arc->y3);
      return arc;
    }
    case kBox: {
      auto box = parser_.Parse<b_line>();
      CheckPoint(box->x1, box->y1);
      CheckPoint(box->x2, box->y2);
      return box;
    }
    case kCircle: {
      // The circle's box, whose corners the editor keeps.
      auto circle = parser_.Parse<c_line>();
      // The radius may be negative, so its absolute value is used: x 10 with radius -4 gives
      // corners at 6 and 14. The wide type keeps the sums from overflowing an int.
      const long long radius = std::llabs(static_cast<long long>(circle->radius));
      CheckPoint(circle->x - radius, circle->y - radius);
      CheckPoint(circle->x + radius, circle->y + radius);
      return circle;
    }
    case kPolyline: {
      auto line = parser_.Parse<l_line>();
      for (const cpp::CPoint& point : line->points) CheckPoint(point.x, point.y);
      return line;
    }
    case kText: return ReadText();
    default: Fail("unrecognized graphics");
  }
}

// The graphic must be read completely first, because the visitor then consumes the style lines
// that stand next in the stream.
std::shared_ptr<CFigure> CBasicLoader::ReadFigure() {
  std::shared_ptr<IGraph> graphic = ReadGraphic();
  auto figure = std::make_shared<CFigure>(graphic);
  CFigureStyleLoader styles(figure.get(), this);
  // The graphic's type chooses the reader: a text gets a font style, other graphics a graph style.
  graphic->Accept(styles);
  return figure;
}

void CBasicLoader::SkipVariants() {
  while (parser_.GetKind() == kVariant) parser_.Skip();
}

// Takes all three style kinds, because it serves skipped texts and attributes as well as skipped
// shapes.
void CBasicLoader::SkipStyles() {
  for (int kind = parser_.GetKind(); kind == kGraphAttr || kind == kGraphStyle || kind == kFontStyle;
       kind = parser_.GetKind())
    parser_.Skip();
}

// Consumes the same followers the readers would. Variant or style lines left behind would reach
// the body loop, which fails on them.
void CBasicLoader::SkipItem() {
  parser_.Skip();
  SkipVariants();
  SkipStyles();
}

// --- CFigureStyleLoader

void CFigureStyleLoader::Visit(CText&) { figure_->SetStyle(loader_->ReadFontStyle()); }
void CFigureStyleLoader::VisitGraph(IGraph&) { figure_->SetStyle(loader_->ReadGraphStyle()); }

// --- CSymbolStreamLoader

CSymbolStreamLoader::CSymbolStreamLoader(std::istream& in, std::string symbolName, const std::string& filePath,
                                         int options)
    : CBasicLoader(in, filePath, options), symbolName_(std::move(symbolName)) {}

// The header must be set before the body is read, since ReadSymbolHeaderRecord dereferences it.
void CSymbolStreamLoader::Load(CSymbol& symbol) {
  symbol.SetName(symbolName_);
  symbol.SetHeader(ReadHeader());
  ReadSymbolBody(symbol);
}

// Collects what follows a pin in any order until a foreign record comes. A Q line directly behind
// an attribute or label goes with that item, so the port gets only those that stand elsewhere.
std::shared_ptr<CPort> CSymbolStreamLoader::ReadPort() {
  auto port = std::make_shared<CPort>(parser_.Parse<P_line>());
  std::shared_ptr<CGraphStyle> style;  // made at the first style line taken
  const auto styleToFill = [&]() -> CGraphStyle& {
    if (!style) style = std::make_shared<CGraphStyle>();
    return *style;
  };
  for (;;) {
    switch (parser_.GetKind()) {
      case kGraphAttr:
        if (skipStyles_)
          parser_.Skip();
        else
          styleToFill().SetGraphAttr(parser_.Parse<Q_line>());
        break;
      case kGraphStyle:
        if (skipStyles_)
          parser_.Skip();
        else
          styleToFill().SetStyleLine(parser_.Parse<GRPHSTL_line>());
        break;
      case kAttribute:
        if (skipAttributes_)
          SkipItem();
        else
          port->AddAttribute(ReadAttribute());
        break;
      // Labels are loaded whatever the options say; skipping attributes does not cover them.
      case kLabel:
        port->SetLabel(ReadLabel());
        break;
      default:
        // Set only when a style line was stored, so unlike the figure readers a port gets no empty
        // style when styles are skipped.
        if (style) port->SetGraphStyle(std::move(style));
        return port;
    }
  }
}

// The caller has already tested the kind, so the default case matters only when IsHeaderRecordKind
// gains a kind that has no case here.
void CSymbolStreamLoader::ReadSymbolHeaderRecord(CSymbol& symbol) {
  CHeader& header = *symbol.GetHeader();
  switch (parser_.GetKind()) {
    case kBoundingBox: header.SetBoundingBox(parser_.Parse<D_line>()); break;
    case kSheetSize: header.SetSheetSize(parser_.Parse<Z_line>()); break;
    case kLastId: header.SetLastUsedId(parser_.Parse<i_line>()); break;
    case kBlockType: header.SetBlockType(parser_.Parse<Y_line>()); break;
    case kTimestamp: header.SetTimestamp(parser_.Parse<R_line>()); break;
    default: Fail("unrecognized construction");
  }
}

// Pins are read under all options, while attributes and figures can be skipped. A skipped item is
// still consumed whole, so the next record is again the start of something.
void CSymbolStreamLoader::ReadSymbolItem(CSymbol& symbol) {
  const int kind = parser_.GetKind();
  if (kind == kPin) {
    symbol.AddPort(ReadPort());
  } else if (kind == kUAttribute) {
    if (skipAttributes_)
      SkipItem();
    else
      symbol.AddAttribute(ReadUAttribute());
  } else if (IsFigureKind(kind)) {
    if (skipFigures_)
      SkipItem();
    else
      symbol.AddFigure(ReadFigure());
  } else {
    Fail("unrecognized construction");
  }
}

// The end record is the only way out without an exception. It is consumed here, and nothing after
// it is looked at.
void CSymbolStreamLoader::ReadSymbolBody(CSymbol& symbol) {
  for (;;) {
    const int kind = parser_.GetKind();
    if (IsEndKind(kind)) {
      parser_.Parse<E_line>();
      return;
    }
    if (IsHeaderRecordKind(kind))
      ReadSymbolHeaderRecord(symbol);
    else if (IsSymbolItemKind(kind))
      ReadSymbolItem(symbol);
    else
      Fail("unrecognized construction");
  }
}

// --- CPageLoader

namespace {
constexpr long long kSheetEditorUnits = 254;  // editor units to one file unit of a sheet
}  // namespace

// Fills the caller's page through a plain pointer, so the page must live at least until Load
// returns.
CPageLoader::CPageLoader(std::istream& in, const std::string& filePath, CPage* page, int options)
    : CBasicLoader(in, filePath, options), page_(page) {}

// The header is set before the body is read, because header records are written into it and
// CheckPoint takes the page box from it.
void CPageLoader::Load() {
  page_->SetHeader(ReadHeader());
  ReadSheetBody();
}

void CPageLoader::ReadSheetHeaderRecord() {
  CHeader& header = *page_->GetHeader();
  switch (parser_.GetKind()) {
    case kBoundingBox: {
      // The page box in the editor's units (254 to one), its corners and its
      // size, must stay in the int range, as every other number read does.
      auto box = parser_.Parse<D_line>();
      // Differences are taken in long long, as two int corners can lie further apart than an int
      // holds. With x1 at -5000000 and x2 at 5000000 each corner passes, but the width of 10000000
      // times 254 exceeds a 32-bit INT_MAX and is refused.
      for (const long long value : {static_cast<long long>(box->x1), static_cast<long long>(box->y1),
                                    static_cast<long long>(box->x2), static_cast<long long>(box->y2),
                                    static_cast<long long>(box->x2) - box->x1,
                                    static_cast<long long>(box->y2) - box->y1})
        if (std::llabs(value) * kSheetEditorUnits > INT_MAX) throw CParseError(parser_.GetBuffer(), "page box too large");
      header.SetBoundingBox(std::move(box));
      break;
    }
    case kSheetSize: header.SetSheetSize(parser_.Parse<Z_line>()); break;
    case kLastId: header.SetLastUsedId(parser_.Parse<i_line>()); break;
    case kBlockType: header.SetBlockType(parser_.Parse<Y_line>()); break;
    case kTimestamp: parser_.Parse<R_line>(); break;  // the header block's stamp stays
    default: Fail("unrecognized construction");
  }
}

// With a 32-bit int the largest value allowed is 8454660, as 254 times that is 2147483640; one
// more is refused.
void CPageLoader::CheckPoint(long long x, long long y) {
  const CHeader* header = page_->GetHeader();
  const D_line* box = header ? header->GetBoundingBox() : nullptr;
  // Without a box the height counts as 0. A box record that comes after some items therefore plays
  // no part in the checks already made for them.
  const long long height = box ? std::llabs(static_cast<long long>(box->y2) - box->y1) : 0;
  // The distance from y to the box height must fit as well: with height 1000, a y of -8454000
  // passes alone, but 8455000 is too large.
  for (const long long value : {x, y, height - y})
    if (std::llabs(value) * kSheetEditorUnits > INT_MAX)
      throw CParseError(parser_.GetBuffer(), "coordinate too large");
}

// Pins, attributes and labels may come in any order. The first record of another kind ends the
// instance and is left to the body loop.
std::shared_ptr<CInstance> CPageLoader::ReadInstance() {
  auto instance = std::make_shared<CInstance>(parser_.Parse<I_line>());
  CheckPoint(instance->GetLine()->x, instance->GetLine()->y);
  for (;;) {
    switch (parser_.GetKind()) {
      case kUnconnectedPin: instance->AddUnconnectedPin(ReadUnconnectedPin()); break;
      case kConnectedPin: instance->AddConnectedPin(ReadConnectedPin()); break;
      case kAttribute:
        if (skipAttributes_)
          SkipItem();
        else
          instance->AddAttribute(ReadAttribute());
        break;
      case kLabel: instance->SetLabel(ReadLabel()); break;
      case kGraphAttr:
      case kTimestamp: parser_.Skip(); break;  // no place for them in an instance
      default: return instance;
    }
  }
}

// Takes only the attributes that directly follow. Any other record, even a label, ends the pin and
// is handled by the loop in ReadInstance.
std::shared_ptr<CUnconnectedPin> CPageLoader::ReadUnconnectedPin() {
  auto pin = std::make_shared<CUnconnectedPin>(parser_.Parse<X_line>());
  while (parser_.GetKind() == kAttribute) {
    if (skipAttributes_)
      SkipItem();
    else
      pin->AddAttribute(ReadAttribute());
  }
  return pin;
}

std::shared_ptr<CConnectedPin> CPageLoader::ReadConnectedPin() {
  auto pin = std::make_shared<CConnectedPin>(parser_.Parse<C_line>());
  while (parser_.GetKind() == kAttribute) {
    if (skipAttributes_)
      SkipItem();
    else
      pin->AddAttribute(ReadAttribute());
  }
  return pin;
}

// A Q line directly after a bare segment ends that segment and is set on the net, but after a
// segment's label it is read as part of the label's font style.
std::shared_ptr<CNet> CPageLoader::ReadNet() {
  auto net = std::make_shared<CNet>(parser_.Parse<N_line>());
  for (;;) {
    switch (parser_.GetKind()) {
      case kGraphAttr:
        if (skipStyles_)
          parser_.Skip();
        else
          net->SetGraphAttr(parser_.Parse<Q_line>());
        break;
      case kSegment: net->AddSegment(ReadSegment<S_line>()); break;
      case kBus: net->AddSegment(ReadSegment<B_line>()); break;
      case kJoint: {
        auto joint = parser_.Parse<J_line>();
        CheckPoint(joint->x, joint->y);
        // The joint is moved away here, so its point has to be checked before this line.
        net->AddJoint(std::move(joint));
        break;
      }
      default: return net;
    }
  }
}

// Serves segment and bus records alike, since both take the same followers; only the record type
// parsed first differs.
template <typename Record>
std::shared_ptr<CSegment> CPageLoader::ReadSegment() {
  auto segment = std::make_shared<CSegment>(parser_.Parse<Record>());
  for (;;) {
    switch (parser_.GetKind()) {
      case kLabel: segment->SetLabel(ReadLabel()); break;
      case kAttribute:
        if (skipAttributes_)
          SkipItem();
        else
          segment->AddAttribute(ReadAttribute());
        break;
      default: return segment;
    }
  }
}

// The template's body is in this source file, so other source files can link only to the record
// types instantiated here.
template std::shared_ptr<CSegment> CPageLoader::ReadSegment<B_line>();
template std::shared_ptr<CSegment> CPageLoader::ReadSegment<S_line>();

// Instances and nets are read under all options; only attributes and figures at this level can be
// skipped.
void CPageLoader::ReadSheetItem() {
  const int kind = parser_.GetKind();
  if (kind == kInstance) {
    page_->AddInstance(ReadInstance());
  } else if (kind == kNet) {
    page_->AddNet(ReadNet());
  } else if (kind == kUAttribute) {
    if (skipAttributes_)
      SkipItem();
    else
      page_->AddAttribute(ReadUAttribute());
  } else if (IsFigureKind(kind)) {
    if (skipFigures_)
      SkipItem();
    else
      page_->AddFigure(ReadFigure());
  } else {
    Fail("unrecognized construction");
  }
}

// Same loop as for symbols but with the sheet's own item kinds, so a pin record at this level is
// an error.
void CPageLoader::ReadSheetBody() {
  for (;;) {
    const int kind = parser_.GetKind();
    if (IsEndKind(kind)) {
      parser_.Parse<E_line>();
      return;
    }
    if (IsHeaderRecordKind(kind))
      ReadSheetHeaderRecord();
    else if (IsSheetItemKind(kind))
      ReadSheetItem();
    else
      Fail("unrecognized construction");
  }
}

}  // namespace detail
}  // namespace sk
