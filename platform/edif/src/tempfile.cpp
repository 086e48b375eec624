// The temporary document file: one object a line, children closed by "end".
#include "edif/tempfile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "edif/sheet.h"
#include "port/named_file.h"
#include "port/textfile.h"

namespace edif {

namespace {

// Turns a document or a single symbol into lines of text and builds the same objects from such
// lines again. Writer walks the tree and puts out a keyword and its fields for each object; Reader
// follows the same nesting, each of its methods taking lines up to the matching "end". Fields
// hands out the parts of a line strictly in order, so a change to what Writer puts on a line needs
// the same change in Reader. Bad input is thrown as ReadError, which readTempFile turns into a
// message and an empty document.
constexpr const char* kHeader = "skedra-symbol-document 1";

// The bits are added up into one field: visible and scaleable give 1 + 8 = 9. All five give 31,
// the upper limit Reader::Item accepts, so a new flag needs that limit raised.
enum ItemFlag : int { kVisible = 1, kRotatable = 2, kTransparent = 4, kScaleable = 8, kBackground = 16 };

// --- Writing

// Puts the text together in pieces of about 64 KB before it goes to the
// stream: a document of many thousand symbols writes millions of fields.
class TextBuffer {
 public:
  // The extra room is there because text is added before the size is tested, so the buffer may run
  // past the piece size.
  explicit TextBuffer(std::ostream& stream) : stream_(stream) { text_.reserve(kPiece + 1024); }
  TextBuffer& operator<<(std::string_view text) {
    text_.append(text);
    if (text_.size() >= kPiece) Flush();
    return *this;
  }
  TextBuffer& operator<<(char c) { return *this << std::string_view(&c, 1); }
  void write(const char* data, std::ptrdiff_t size) { *this << std::string_view(data, static_cast<std::size_t>(size)); }
  // Nothing calls this on destruction, so whoever fills the buffer has to flush it at the end, as
  // Document and Symbol do.
  void Flush() {
    stream_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    text_.clear();
  }

 private:
  static constexpr std::size_t kPiece = 64 * 1024;
  std::ostream& stream_;
  std::string text_;
};

// Each line starts with Line or Open and finishes with End, and each field brings its own leading
// blank. An Open needs a Close later, which writes the "end" that Reader waits for.
class Writer {
 public:
  explicit Writer(std::ostream& out) : out_(out) {}

  void Document(const CEdifDocument& doc) {
    DocumentText(doc);
    out_.Flush();
  }
  void Symbol(const CSymbol& symbol) {
    SymbolText(symbol);
    out_.Flush();
  }

 private:
  void DocumentText(const CEdifDocument& doc) {
    out_ << kHeader << '\n';
    Open("document");
    Str(doc.GetDocName()), Str(doc.GetDesignName()), Str(doc.GetDefaultFont()), Int(doc.GetPinSpacing());
    Str(doc.GetTopLevel().first), Str(doc.GetTopLevel().second);
    End();
    // The line is left out unless definitions were generated, yet written for an empty list, so
    // the reader can tell the two cases apart.
    if (doc.FontDefinitionsGenerated()) {
      Line("fonts");
      for (const std::string& face : doc.GetFontDefinitions()) Str(face);
      End();
    }
    Attributes(doc.GetAttributes());
    for (auto lib = doc.beginLib(); lib != doc.endLib(); ++lib) Library(**lib);
    Close();
  }

  void SymbolText(const CSymbol& symbol) {
    Open("symbol");
    // Name, box, origin, transform, the PCB mark and the library path make 11 fields; SymbolHead
    // takes them in this order.
    Str(symbol.NameGet()), Box(symbol.OutlineGet()), Point(symbol.GetOrigin()), Point(symbol.GetTransform());
    Int(symbol.IsPCB()), Str(symbol.GetLibraryPath());
    End();
    const ISkNative& native = symbol.GetSkInterface();
    // Without native data there is no line, and the reader then leaves the native part of the new
    // symbol as constructed.
    if (native.HasData()) {
      Line("native");
      Int(native.GetBlockType()), Int(native.IsCaseSensitive()), Int(native.GetSheetSize()), Int(native.GetFlags());
      Int(native.IsHighResolution());
      End();
    }
    if (!symbol.GetVariants().empty()) {
      Line("variants");
      for (int variant : symbol.GetVariants()) Int(variant);
      End();
    }
    Attributes(symbol.GetAttributes());
    Items(symbol);
    Close();
  }

  void Library(const CLibrary& lib) {
    Open("library");
    Str(lib.GetName()), Str(lib.GetNameAlias());
    End();
    for (auto cell = lib.beginCell(); cell != lib.endCell(); ++cell) Cell(**cell);
    Close();
  }

  void Cell(const CCell& cell) {
    Open("cell");
    Str(cell.GetName()), Int(cell.GetType());
    End();
    Attributes(cell.GetAttributes());
    for (auto view = cell.beginView(); view != cell.endView(); ++view) View(**view);
    Close();
  }

  void View(const CView& view) {
    Open("view");
    Str(view.GetName()), Int(view.GetType());
    End();
    for (const std::string& port : view.GetPorts()) Line("viewport"), Str(port), End();
    for (auto symbol = view.beginSymbols(); symbol != view.endSymbols(); ++symbol) SymbolText(**symbol);
    // The diagram line is written even without pages, so a view with an empty diagram gets one
    // back.
    if (const CDiagram* diagram = view.GetDiagram()) {
      Open("diagram");
      End();
      for (auto page = diagram->beginPages(); page != diagram->endPages(); ++page) {
        Open("page");
        Str((*page)->GetName()), Box((*page)->GetPageSize());
        End();
        Attributes((*page)->GetAttributes());
        Items(**page);
        Close();
      }
      Close();
    }
    Close();
  }

  // An attribute takes one line: name, owner, type and visibility mark, then a value and a
  // visibility for each display. Two displays therefore make eight fields. The keyword lets an
  // off-page connector keep its pin attributes apart from its own.
  void Attributes(const CAttributes& attributes, const char* keyword = "attr") {
    for (const CAttribute& a : attributes) {
      Line(keyword);
      Str(a.GetName()), Int(a.GetOwner()), Int(a.GetType()), Int(a.IsVisible());
      for (std::size_t d = 0; d < a.GetDisplayCount(); ++d) Str(a.GetValue(d)), Int(a.GetVisibility(d));
      End();
    }
  }

  void Items(const CItemsContainer& container) {
    for (const auto& item : container.GetItems()) Item(*item);
  }

  // The casts find the kind of the item. Texts, ports, connectors, elements and nets write their
  // children and return, while the simple kinds go on to the shared ending below, which allows
  // attributes only.
  void Item(const CItem& item) {
    // The id and the flags start each item line, whatever its kind; Reader::Item reads them before
    // it looks at the kind.
    const auto head = [&](const char* keyword) {
      Open(keyword);
      Int(item.GetId());
      Int((item.IsVisible() ? kVisible : 0) | (item.IsRotatable() ? kRotatable : 0) |
          (item.IsTransparent() ? kTransparent : 0) | (item.IsScaleable() ? kScaleable : 0) |
          (item.IsBackground() ? kBackground : 0));
    };
    if (const auto* rect = dynamic_cast<const CRect*>(&item)) {
      head("rect"), Box(rect->GetBox()), Graphics(rect->Graphics());
    } else if (const auto* ellipse = dynamic_cast<const CEllipse*>(&item)) {
      head("ellipse"), Box(ellipse->GetBox()), Graphics(ellipse->Graphics());
    } else if (const auto* line = dynamic_cast<const CLine*>(&item)) {
      // The points come last because Fields::Points expects them to fill the rest of the line.
      head("line"), Graphics(line->Graphics()), Points(line->GetPoints());
    } else if (const auto* bezier = dynamic_cast<const CBezier*>(&item)) {
      head("bezier"), Graphics(bezier->Graphics()), Points(bezier->GetPoints());
    } else if (const auto* arc = dynamic_cast<const CArc*>(&item)) {
      head("arc"), Graphics(arc->Graphics()), Real(arc->GetRatio()), Points(arc->GetPoints());
    } else if (const auto* text = dynamic_cast<const CText*>(&item)) {
      head("text"), Point(text->GetOrigin()), Int(text->GetAngle());
      Int(text->GetJustification()), Int(text->GetJustification2()), Color(text->GetColor());
      Int(text->GetType()), Int(text->GetOwnerId()), Int(text->GetVariantNumber()), Int(text->GetBaseId());
      Str(text->GetPinName()), Str(text->GetText());
      End();
      // A text without a font gets no font line, and the reader then sets none.
      if (const auto& font = text->GetFont()) {
        Line("font");
        Str(font->Face()), Int(font->GetSize()), Int(font->IsBold()), Int(font->IsItalic());
        Int(font->IsUnderline()), Int(font->IsMetric()), Int(font->GetMetricSize());
        End();
      }
      for (const auto& [number, id] : text->GetVariants()) Line("variant"), Int(number), Int(id), End();
      Attributes(item.GetAttributes());
      Close();
      return;
    } else if (const auto* port = dynamic_cast<const CPort*>(&item)) {
      head("port"), Str(port->GetName()), Str(port->GetBusRange()), Int(port->GetAngle());
      Int(port->GetGraphicsStyle()), Int(port->GetLength()), Point(port->GetConnection());
      Int(port->GetPinKind()), Int(port->GetPinShape()), Int(port->GetPinId()), Int(port->GetPinType());
      Int(port->IsLabelSense()), Graphics(port->Graphics());
      End();
      // Only the ids are written; the texts themselves are items of the symbol and have their own
      // lines there.
      for (HITEM id : port->GetAttachedTexts()) Line("attach"), Int(id), End();
      Attributes(item.GetAttributes());
      // The port's own items stand between its line and its "end", which is how the reader knows
      // whose they are.
      Items(port->Items());
      Close();
      return;
    } else if (const auto* connector = dynamic_cast<const COffPageConnector*>(&item)) {
      head("offpage"), Str(connector->GetTemplate()), Point(connector->GetOrigin()), Int(connector->GetAngle());
      Str(connector->GetPortName()), Str(connector->GetView()), Str(connector->GetLibrary());
      Str(connector->GetReference());
      End();
      Attributes(item.GetAttributes());
      Attributes(connector->GetInstancePinAttributes(), "pinattr");
      Close();
      return;
    } else if (const auto* elem = dynamic_cast<const CElem*>(&item)) {
      head("elem"), Str(elem->GetLibrary()), Str(elem->GetCell()), Str(elem->GetView()), Str(elem->GetSymbolName());
      Int(elem->IsMirrorY()), Int(elem->GetAngle()), Str(elem->GetDesignator()), Int(elem->IsDesignatorDisplayed());
      Str(elem->GetReference()), Point(elem->GetOrigin()), Str(elem->GetInstanceName());
      End();
      Attributes(item.GetAttributes());
      // Each port instance is a block of its own, even without attributes, so the reader expects
      // an "end" for it.
      for (auto port = elem->beginPorts(); port != elem->endPorts(); ++port) {
        Open("iport"), Str(port->GetName()), End();
        Attributes(port->GetAttributes());
        Close();
      }
      Close();
      return;
    } else if (const auto* net = dynamic_cast<const CNet*>(&item)) {
      head("net"), Str(net->GetName()), Str(net->GetRename()), Str(net->GetComment()), Int(net->GetMemberCount());
      Int(net->IsGlobal());
      End();
      Attributes(item.GetAttributes());
      for (const std::string& member : net->GetMembers()) Line("member"), Str(member), End();
      for (auto sub = net->beginSubNets(); sub != net->endSubNets(); ++sub) SubNet(**sub);
      Close();
      return;
    } else if (const auto* named = dynamic_cast<const INamed*>(&item)) {
      // The first interface that fits gives the keyword; a named item that fits none of them is
      // written as a component.
      const char* keyword = dynamic_cast<const IPin*>(&item)           ? "pin"
                            : dynamic_cast<const IBitmap*>(&item)      ? "bitmap"
                            : dynamic_cast<const IState*>(&item)       ? "state"
                            : dynamic_cast<const ITransition*>(&item)  ? "transition"
                            : dynamic_cast<const IIOCell*>(&item)      ? "iocell"
                                                                        : "component";
      head(keyword), Str(named->GetName());
    } else {
      // Earlier pieces may have reached the stream by now, so the caller has to throw the output
      // away, as writeDocumentFile does.
      throw std::logic_error("an item of a kind the temporary file does not know");
    }
    End();
    Attributes(item.GetAttributes());
    Close();
  }

  // The label is the id of an item on the same page; the reader checks it once the whole page is
  // read.
  void SubNet(const CSubNet& sub) {
    Open("subnet"), Str(sub.GetName()), Int(sub.GetLabel()), Graphics(sub.getGraphicsAttr()), End();
    Attributes(sub.GetAttributes());
    for (auto branch = sub.beginBranches(); branch != sub.endBranches(); ++branch) Line("branch"), Points(*branch), End();
    for (const auto& reference : sub.GetReferences()) {
      if (const auto* terminal = dynamic_cast<const CTerminalRef*>(reference.get())) {
        Line("terminal"), Int(terminal->GetType()), Str(terminal->GetDesignator()), End();
      } else if (const auto* port = dynamic_cast<const CInstancePortRef*>(reference.get())) {
        Line("instport"), Str(port->GetPin()), Str(port->GetDesignator()), Str(port->GetSymbol());
        Str(port->GetSymbol2()), Str(port->GetLibrary()), End();
      }
    }
    Close();
  }

  // Pen and brush, each "-" when absent.
  void Graphics(const IGraphicsAttr& g) {
    // A pen is five fields, three for the colour and then style and width; a brush is four. The
    // lone "-" cannot be mistaken for a number, so the reader knows from one field which case it
    // has.
    if (const auto& pen = g.GetPen())
      Color(pen->color), Int(pen->style), Int(pen->width);
    else
      out_ << " -";
    if (const auto& brush = g.GetBrush())
      Color(brush->color), Int(brush->style);
    else
      out_ << " -";
  }
  void Color(const cpp::CColor& c) { Int(c.GetRed()), Int(c.GetGreen()), Int(c.GetBlue()); }
  void Point(const cpp::CPoint& p) { Int(p.x), Int(p.y); }
  void Box(const cpp::CBox& b) { Int(b.GetMinX()), Int(b.GetMinY()), Int(b.GetMaxX()), Int(b.GetMaxY()); }
  // The count goes first, so that the reader can check it against the fields left: three points
  // give 3 and six numbers.
  void Points(const std::vector<cpp::CPoint>& points) {
    Int(static_cast<int>(points.size()));
    for (const cpp::CPoint& p : points) Point(p);
  }

  // Two blanks a level, taken from a fixed run of 64: at depth 40 the 80 blanks go out as 64 and
  // 16. The reader skips leading blanks, so the indent carries no meaning.
  void Indent() {
    static const std::string blanks(64, ' ');
    for (std::size_t n = 2 * static_cast<std::size_t>(depth_); n > 0;) {
      const std::size_t part = std::min(n, blanks.size());
      out_ << std::string_view(blanks.data(), part);
      n -= part;
    }
  }
  void Line(const char* keyword) { Indent(), out_ << keyword; }
  // The depth grows after the keyword is out and shrinks before "end" is written, which puts both
  // at the same indent.
  void Open(const char* keyword) { Line(keyword), ++depth_; }
  void Close() { --depth_, Indent(), out_ << "end\n"; }
  void End() { out_ << '\n'; }
  // Numbers and texts are put together first and written in one piece: a
  // document of many thousand symbols writes millions of fields.
  void Int(long long value) {
    // The first character is the blank before the field. The longest value, the smallest long
    // long, takes 20 characters, so the buffer is large enough.
    char buffer[24] = {' '};
    const auto result = std::to_chars(buffer + 1, buffer + sizeof buffer, value);
    out_.write(buffer, result.ptr - buffer);
  }
  void Real(double value) {
    char buffer[40];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);  // the shortest form that reads back exactly
    out_ << ' ' << std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer));
  }
  void Str(const std::string& text) {
    // The member is used again for each text, so its memory is kept from one text to the next.
    std::string& field = field_;
    field.assign(" \"");
    for (char c : text) {
      // A line feed would end the line and the reader refuses a carriage return, so neither may
      // stand in a text as it is. The quote and the backslash are escaped because the reader gives
      // them a meaning: a"b is written as "a\"b".
      switch (c) {
        case '\\': field += "\\\\"; break;
        case '"': field += "\\\""; break;
        case '\n': field += "\\n"; break;
        case '\r': field += "\\r"; break;
        case '\t': field += "\\t"; break;
        default: field += c;
      }
    }
    field += '"';
    out_ << field;
  }

  TextBuffer out_;
  int depth_ = 0;
  std::string field_;  // the text field being put together
};

// --- Reading

struct ReadError : std::runtime_error {
  // A line number is passed when the fault belongs to an earlier line, as with references checked
  // at the end of a block.
  explicit ReadError(const std::string& what, int lineNumber = 0) : std::runtime_error(what), line(lineNumber) {}
  int line;  // 0: the line read last
};

// One line split into its keyword and fields, taken in order. The fields
// are kept as places in the line, which stays in the reader's text (escapes
// resolved where the text stood), so that splitting a line allocates
// nothing unless it has more fields than the longest lines of the form.
class Fields {
 public:
  // Splits at once and rewrites escaped texts in place, so a malformed text throws here. The
  // buffer has to stay where it is as long as the fields are in use.
  Fields(char* line, std::size_t size) : line_(line), size_(size) { Split(); }
  std::string_view Keyword() const { return View(keyword_); }
  bool AtEnd() const { return next_ == count_; }
  std::size_t Left() const { return count_ - next_; }

  // A bare word is refused, which keeps "5" in quotes apart from the number 5. The result is a
  // copy and no longer depends on the line.
  std::string Str() {
    const Field& f = Take();
    if (!f.quoted) throw ReadError("expected a text in double quotes");
    return std::string(View(f));
  }
  int Int() {
    const Field& f = Take();
    const std::string_view text = View(f);
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The number has to fill the whole field: "12a" stops early and is refused, and so is a value
    // beyond int or a number in quotes.
    if (f.quoted || ec != std::errc() || ptr != end)
      throw ReadError("expected a number in int range: " + std::string(text));
    return value;
  }
  int Range(int low, int high) {
    const int value = Int();
    if (value < low || value > high) throw ReadError("number out of range: " + std::to_string(value));
    return value;
  }
  // Only 0 and 1 pass; other numbers are an error and do not count as true.
  bool Bool() { return Range(0, 1) == 1; }
  double Real() {
    const Field& f = Take();
    const std::string_view text = View(f);
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars also accepts words such as "inf" and "nan", hence the test for a finite value.
    if (f.quoted || ec != std::errc() || ptr != end || !std::isfinite(value))
      throw ReadError("expected a number: " + std::string(text));
    return value;
  }
  cpp::CPoint Point() {
    // Taken in a statement of its own, because the order in which call arguments are worked out is
    // not fixed and x and y could change places. The same holds wherever a field is read into a
    // local first.
    const int x = Int();
    return cpp::CPoint(x, Int());
  }
  cpp::CBox Box() {
    const cpp::CPoint a = Point();
    return cpp::CBox(a, Point());
  }
  cpp::CColor Color() {
    // Each part may be -1 as well as 0 to 255. The two declarations are worked out from left to
    // right, so red comes before green.
    const int r = Range(-1, 255), g = Range(-1, 255);
    return cpp::CColor(r, g, Range(-1, 255));
  }
  std::vector<cpp::CPoint> Points() {
    const int count = Range(0, std::numeric_limits<int>::max());
    // The points must be all that is left on the line. Testing this before the reserve also means
    // that a huge count on a short line asks for no memory.
    if (static_cast<std::size_t>(count) * 2 != Left()) throw ReadError("wrong number of fields");
    std::vector<cpp::CPoint> points;
    points.reserve(count);
    for (int i = 0; i < count; ++i) points.push_back(Point());
    return points;
  }
  // Pen first, then brush, each either "-" or complete. What is absent is left in g as it was.
  void Graphics(IGraphicsAttr& g) {
    if (!Absent()) {
      CPen pen;
      pen.color = Color();
      pen.style = Int();
      pen.width = Int();
      g.SetPen(pen);
    }
    if (!Absent()) {
      CBrush brush;
      brush.color = Color();
      brush.style = Int();
      g.SetBrush(brush);
    }
  }
  // Takes a "-" field; false (nothing taken) for any other.
  bool Absent() {
    // A "-" in quotes is a text and does not count as absent.
    if (AtEnd() || At(next_).quoted || View(At(next_)) != "-") return false;
    ++next_;
    return true;
  }
  // Called after the last expected field, so that a line with more than the form allows is refused
  // and not cut short without notice.
  void Done() const {
    if (!AtEnd()) throw ReadError("too many fields");
  }

 private:
  struct Field {
    std::size_t at = 0;
    std::size_t size = 0;
    bool quoted = false;
  };
  static constexpr std::size_t kInline = 20;  // the longest lines of the form (texts) have 17

  std::string_view View(const Field& f) const { return std::string_view(line_ + f.at, f.size); }
  // The first 20 fields lie in the object, the others in more_: field 20 is more_[0].
  const Field& At(std::size_t i) const { return i < kInline ? inline_[i] : more_[i - kInline]; }
  const Field& Take() {
    if (AtEnd()) throw ReadError("too few fields");
    return At(next_++);
  }
  void Add(const Field& f) {
    if (count_ < kInline)
      inline_[count_] = f;
    else
      more_.push_back(f);
    ++count_;
  }
  // Finds the keyword and then the fields, parted by one or more blanks. A line of blanks alone
  // leaves an empty keyword, which Unknown reports as an empty line.
  void Split() {
    char* const line = line_;
    const std::size_t n = size_;
    std::size_t i = 0;
    while (i < n && line[i] == ' ') ++i;
    keyword_.at = i;
    while (i < n && line[i] != ' ') ++i;
    keyword_.size = i - keyword_.at;
    while (i < n) {
      if (line[i] == ' ') {
        ++i;
        continue;
      }
      Field f;
      if (line[i] == '"') {
        // The text without its escapes is written over itself: it never
        // grows, so the writing stays behind the reading.
        f.quoted = true;
        // The field starts behind the opening quote, so its size counts the text without quotes
        // and escapes.
        f.at = ++i;
        std::size_t to = i;
        for (;; ++i) {
          if (i >= n) throw ReadError("unterminated text");
          char c = line[i];
          if (c == '"') break;
          if (c == '\\') {
            // Steps over the backslash; a line that ends right behind it has no character to go
            // with it.
            if (++i >= n) throw ReadError("unterminated text");
            switch (line[i]) {
              case '\\': c = '\\'; break;
              case '"': c = '"'; break;
              case 'n': c = '\n'; break;
              case 'r': c = '\r'; break;
              case 't': c = '\t'; break;
              default: throw ReadError("unknown escape in text");
            }
          }
          // With each escape the writing falls one further behind: the four characters a\nb are
          // read and three are written.
          line[to++] = c;
        }
        f.size = to - f.at;
        ++i;
        // Without this test "a""b" or "a"5 would pass as two fields.
        if (i < n && line[i] != ' ') throw ReadError("text not followed by a blank");
      } else {
        // A bare field runs up to the next blank, and a quote in the middle of it is an ordinary
        // character.
        f.at = i;
        while (i < n && line[i] != ' ') ++i;
        f.size = i - f.at;
      }
      Add(f);
    }
  }

  char* line_;
  std::size_t size_;
  Field keyword_;
  Field inline_[kInline];
  std::vector<Field> more_;
  std::size_t count_ = 0;
  std::size_t next_ = 0;
};

// The whole text is read at once and split into lines in place: a line
// costs no string of its own.
class Reader {
 public:
  // The last, shorter piece makes read fail though it did deliver characters, so gcount decides
  // whether there is something to add.
  explicit Reader(std::istream& in) {
    char piece[64 * 1024];
    while (in.read(piece, sizeof piece) || in.gcount() > 0) text_.append(piece, static_cast<std::size_t>(in.gcount()));
  }
  explicit Reader(std::string text) : text_(std::move(text)) {}
  int LineNumber() const { return line_; }

  void Document(CEdifDocument& doc) {
    std::string_view first;
    // The whole first line has to equal the header, so another version number or a blank at its
    // end is refused.
    if (!NextLine(first) || first != kHeader) throw ReadError("not a temporary document file of this version");
    Fields head = Expect("document");
    doc.SetDocName(head.Str());
    doc.SetDesignName(head.Str());
    std::string font = head.Str();
    const int spacing = head.Int();
    std::string topLib = head.Str(), topCell = head.Str();
    head.Done();
    // InitializeEmpty clears the document, names included, so they are fetched before it and set
    // again after it. The spacing and the top level are set afterwards for the same reason.
    const std::string docName = doc.GetDocName(), designName = doc.GetDesignName();
    doc.InitializeEmpty(font);
    doc.SetDocName(docName), doc.SetDesignName(designName), doc.SetPinSpacing(spacing);
    doc.SetTopLevelLib(std::move(topLib)), doc.SetTopLevelCell(std::move(topCell));
    // The children may come in any order, and an unknown keyword is an error, not something to
    // skip.
    for (Fields f = Next(); f.Keyword() != "end"; f = Next()) {
      if (f.Keyword() == "fonts") {
        std::vector<std::string> faces;
        while (!f.AtEnd()) faces.push_back(f.Str());
        doc.SetFontDefinitions(std::move(faces));
      } else if (f.Keyword() == "attr") {
        Attribute(f, doc.GetAttributes());
      } else if (f.Keyword() == "library") {
        std::string name = f.Str(), alias = f.Str();
        f.Done();
        // The library goes into the document first and is filled where it is held; cells, views
        // and symbols are handled the same way.
        Library(doc.insertLib(std::make_shared<CLibrary>(std::move(name), std::move(alias))));
      } else {
        Unknown(f);
      }
    }
    std::string_view rest;
    // Any further line is refused, even an empty one. The line feed behind the last "end" does not
    // count as one.
    if (NextLine(rest)) throw ReadError("text after the end of the document");
  }

 private:
  void Library(CLibrary& lib) {
    for (Fields f = Next(); f.Keyword() != "end"; f = Next()) {
      // Unknown does not return, so everything below can take the line for a cell.
      if (f.Keyword() != "cell") Unknown(f);
      std::string name = f.Str();
      const int type = f.Int();
      f.Done();
      CCell& cell = lib.insertCell(std::make_shared<CCell>(std::move(name)));
      cell.SetType(type);
      Cell(cell);
    }
  }

  void Cell(CCell& cell) {
    for (Fields f = Next(); f.Keyword() != "end"; f = Next()) {
      if (f.Keyword() == "attr") {
        Attribute(f, cell.GetAttributes());
      } else if (f.Keyword() == "view") {
        std::string name = f.Str();
        const int type = f.Int();
        f.Done();
        CView& view = cell.insertView(std::make_shared<CView>(std::move(name)));
        view.SetType(type);
        View(view);
      } else {
        Unknown(f);
      }
    }
  }

  void View(CView& view) {
    for (Fields f = Next(); f.Keyword() != "end"; f = Next()) {
      if (f.Keyword() == "viewport") {
        view.GetPorts().push_back(f.Str());
        f.Done();
      } else if (f.Keyword() == "symbol") {
        // The head is read before the symbol is inserted, because insertSymbol files it under its
        // name.
        Symbol(view.insertSymbol(SymbolHead(f)));
      } else if (f.Keyword() == "diagram" && !view.GetDiagram()) {
        // This branch is taken for the first diagram only; a second one in the same view ends up
        // in Unknown.
        f.Done();
        auto diagram = std::make_shared<CDiagram>();
        view.SetDiagram(diagram);
        Diagram(*diagram);
      } else {
        Unknown(f);
      }
    }
  }

  void Diagram(CDiagram& diagram) {
    for (Fields f = Next(); f.Keyword() != "end"; f = Next()) {
      if (f.Keyword() != "page") Unknown(f);
      // Name first, then box: the page is made from the one and gets its size from the other.
      CPage& page = diagram.push_back_page(std::make_shared<CPage>(f.Str()));
      page.SetPageSize(f.Box());
      f.Done();
      for (Fields c = Next(); c.Keyword() != "end"; c = Next()) {
        if (c.Keyword() == "attr")
          Attribute(c, page.GetAttributes());
        else
          Item(c, page, true);
      }
      // Only at the end of the page, since a text may name an item that stands on a later line.
      CheckReferences(page);
    }
  }

  // A symbol line and what it holds, up to its end.
 public:
  // Reads one symbol without the document header, the form Writer::Symbol puts out, and leaves
  // whatever follows unread.
  std::shared_ptr<CSymbol> OneSymbol() {
    Fields head = Expect("symbol");
    std::shared_ptr<CSymbol> symbol = SymbolHead(head);
    Symbol(*symbol);
    return symbol;
  }

 private:
  std::shared_ptr<CSymbol> SymbolHead(Fields& f) {
    auto symbol = std::make_shared<CSymbol>(f.Str());
    symbol->OutlineSet(f.Box());
    symbol->SetOrigin(f.Point());
    symbol->SetTransform(f.Point());
    symbol->SetPCB(f.Bool());
    symbol->SetLibraryPath(f.Str());
    f.Done();
    return symbol;
  }

  void Symbol(CSymbol& symbol) {
    for (Fields f = Next(); f.Keyword() != "end"; f = Next()) {
      if (f.Keyword() == "native") {
        ISkNative& native = symbol.GetSkInterface();
        native.SetBlockType(f.Int());
        native.SetCaseSensitive(f.Bool());
        native.SetSheetSize(f.Int());
        native.SetFlags(f.Int());
        native.SetHighResolution(f.Bool());
        f.Done();
      } else if (f.Keyword() == "variants") {
        // The numbers fill the rest of the line, so there is no count and no call of Done.
        std::vector<int> variants;
        while (!f.AtEnd()) variants.push_back(f.Int());
        symbol.SetVariants(std::move(variants));
      } else if (f.Keyword() == "attr") {
        Attribute(f, symbol.GetAttributes());
      } else {
        // What is none of the above is tried as an item, and Item refuses a keyword it does not
        // know.
        Item(f, symbol, true);
      }
    }
    CheckReferences(symbol);
  }

  void Attribute(Fields& f, CAttributes& attributes) {
    std::string name = f.Str();
    const int owner = f.Int(), type = f.Int();
    const bool visible = f.Bool();
    std::string value = f.Str();
    // The first value and visibility are required; the loop below takes further pairs. A value
    // without its visibility fails with "too few fields".
    CAttribute attribute(name, std::move(value), owner, type, visible, f.Int());
    while (!f.AtEnd()) {
      std::string more = f.Str();
      attribute.AddDisplay(std::move(more), f.Int());
    }
    // insertAttribute would replace the earlier one without a word. Names are compared without
    // case, so "Name" and "NAME" of one owner are a duplicate.
    if (attributes.existAttribute(name, owner)) throw ReadError("a second attribute " + name);
    attributes.insertAttribute(std::move(attribute));
  }

  // An item line and its children; ports only where allowPort (not inside a port).
  void Item(Fields& f, CItemsContainer& container, bool allowPort) {
    const std::string_view k = f.Keyword();
    // Ids start at 1; the 0 that the owner and base fields accept is not open to an item itself.
    const HITEM id = f.Range(1, std::numeric_limits<int>::max());
    const int flags = f.Range(0, 31);
    std::unique_ptr<CItem> item;
    const auto graphics = [&](IGraphicsAttr& g) { f.Graphics(g); };
    if (k == "rect" || k == "ellipse") {
      const cpp::CBox box = f.Box();
      if (k == "rect") {
        auto rect = CreateRect(box);
        graphics(rect->Graphics());
        item = std::move(rect);
      } else {
        auto ellipse = CreateEllipse(box);
        graphics(ellipse->Graphics());
        item = std::move(ellipse);
      }
    } else if (k == "line") {
      // Pen and brush stand before the points on the line, but the points are needed to make the
      // object, so the graphics wait here until it exists.
      CGraphics g;
      graphics(g);
      auto line = CreateLine(f.Points());
      line->Graphics() = g;
      item = std::move(line);
    } else if (k == "bezier") {
      CGraphics g;
      graphics(g);
      auto bezier = std::make_unique<CBezier>(f.Points());
      bezier->Graphics() = g;
      item = std::move(bezier);
    } else if (k == "arc") {
      CGraphics g;
      graphics(g);
      const double ratio = f.Real();
      std::vector<cpp::CPoint> points = f.Points();
      // Tested before the three points are picked out by index.
      if (points.size() != 3) throw ReadError("an arc has three points");
      auto arc = CreateArc(points[0], points[1], points[2], ratio);
      arc->Graphics() = g;
      item = std::move(arc);
    } else if (k == "text") {
      auto text = CreateText("", f.Point());
      text->SetAngle(f.Int());
      const int j1 = f.Int();
      text->SetJustification(j1, f.Int());
      text->SetColor(f.Color());
      text->SetType(static_cast<IText::EType>(f.Int()));
      // The id may belong to an item not read yet, so only its range is tested here;
      // CheckReferences looks for the item later.
      text->SetOwnerId(f.Range(0, std::numeric_limits<int>::max()));
      text->SetVariantNumber(f.Int());
      text->SetBaseId(f.Range(0, std::numeric_limits<int>::max()));
      text->SetPinName(f.Str());
      text->SetText(f.Str());
      f.Done();
      // The text moves into the container before its children are read, and they then fill the
      // held object. The cast fits because a text was just handed over.
      CText& held = static_cast<CText&>(Take(container, std::move(text), id, flags));
      for (Fields c = Next(); c.Keyword() != "end"; c = Next()) {
        if (c.Keyword() == "font") {
          cpp::CFont font;
          font.Face() = c.Str();
          font.SetSize(c.Int());
          font.SetBold(c.Bool());
          font.SetItalic(c.Bool());
          font.SetUnderline(c.Bool());
          font.SetMetric(c.Bool());
          font.SetMetricSize(c.Int());
          c.Done();
          held.SetFont(std::move(font));
        } else if (c.Keyword() == "variant") {
          const int number = c.Int();
          // The number is read in its own statement above so that it is taken before the id.
          held.RegisterVariant(number, c.Range(1, std::numeric_limits<int>::max()));
          c.Done();
        } else if (c.Keyword() == "attr") {
          Attribute(c, held.GetAttributes());
        } else {
          Unknown(c);
        }
      }
      // The block has been read up to its "end"; going on to the shared ending below would take
      // the next object's lines.
      return;
    } else if (k == "port" && allowPort) {
      auto port = CreatePort(f.Str());
      port->SetBusRange(f.Str());
      port->SetAngle(f.Int());
      port->SetGraphicsStyle(f.Int());
      port->SetLength(f.Int());
      port->SetConnection(f.Point());
      port->SetPinKind(f.Int());
      port->SetPinShape(f.Int());
      port->SetPinId(f.Int());
      port->SetPinType(f.Int());
      port->SetLabelSense(f.Bool());
      f.Graphics(port->Graphics());
      f.Done();
      CPort& held = static_cast<CPort&>(Take(container, std::move(port), id, flags));
      for (Fields c = Next(); c.Keyword() != "end"; c = Next()) {
        if (c.Keyword() == "attach") {
          // The id names an item of the symbol or page around the port, so it is checked when that
          // container closes.
          held.AttachText(c.Range(1, std::numeric_limits<int>::max()));
          c.Done();
        } else if (c.Keyword() == "attr") {
          Attribute(c, held.GetAttributes());
        } else {
          // Items inside the port go to its own container. With ports not allowed there, a port
          // line matches no branch and ends in Unknown.
          Item(c, held.Items(), false);
        }
      }
      // With no items, the const call gives the shared empty container: no lines are found for it
      // and there is nothing to check.
      CheckReferences(std::as_const(held).Items());  // a port without items of its own gets no container
      return;
    } else if (k == "offpage") {
      std::string name = f.Str();
      const cpp::CPoint origin = f.Point();
      auto connector = std::make_unique<COffPageConnector>(std::move(name), origin, f.Int());
      connector->SetPortName(f.Str());
      connector->SetView(f.Str());
      connector->SetLibrary(f.Str());
      connector->SetReference(f.Str());
      f.Done();
      auto& held = static_cast<COffPageConnector&>(Take(container, std::move(connector), id, flags));
      for (Fields c = Next(); c.Keyword() != "end"; c = Next()) {
        if (c.Keyword() == "attr")
          Attribute(c, held.GetAttributes());
        else if (c.Keyword() == "pinattr")
          Attribute(c, held.GetInstancePinAttributes());
        else
          Unknown(c);
      }
      return;
    } else if (k == "elem") {
      auto elem = std::make_unique<CElem>();
      elem->SetLibrary(f.Str());
      elem->SetCell(f.Str());
      elem->SetView(f.Str());
      elem->SetSymbolName(f.Str());
      elem->SetMirrorY(f.Bool());
      elem->SetAngle(f.Int());
      std::string designator = f.Str();
      elem->SetDesignator(std::move(designator), f.Bool());
      elem->SetReference(f.Str());
      elem->SetOrigin(f.Point());
      elem->SetInstanceName(f.Str());
      f.Done();
      auto& held = static_cast<CElem&>(Take(container, std::move(elem), id, flags));
      for (Fields c = Next(); c.Keyword() != "end"; c = Next()) {
        if (c.Keyword() == "attr") {
          Attribute(c, held.GetAttributes());
        } else if (c.Keyword() == "iport") {
          // Ports are added in file order, repeated names included. The reference is used only
          // until this port's "end", before another one is added.
          CInstancePort& port = held.AddPortInstance(c.Str());
          c.Done();
          for (Fields a = Next(); a.Keyword() != "end"; a = Next()) {
            if (a.Keyword() != "attr") Unknown(a);
            Attribute(a, port.GetAttributes());
          }
        } else {
          Unknown(c);
        }
      }
      return;
    } else if (k == "net") {
      std::string name = f.Str(), rename = f.Str(), comment = f.Str();
      // The count is a field of its own and is not compared with the number of member lines.
      const int members = f.Range(0, std::numeric_limits<int>::max());
      auto net = std::make_unique<CNet>(std::move(name), std::move(rename), std::move(comment), members, f.Bool());
      f.Done();
      auto& held = static_cast<CNet&>(Take(container, std::move(net), id, flags));
      for (Fields c = Next(); c.Keyword() != "end"; c = Next()) {
        if (c.Keyword() == "attr") {
          Attribute(c, held.GetAttributes());
        } else if (c.Keyword() == "member") {
          held.push_back_member(c.Str());
          c.Done();
        } else if (c.Keyword() == "subnet") {
          auto sub = std::make_shared<CSubNet>(c.Str());
          // A label of 0 is accepted by the range; any other has to be an item of the page, which
          // is checked at its end.
          sub->SetLabel(c.Range(0, std::numeric_limits<int>::max()));
          c.Graphics(sub->getGraphicsAttr());
          c.Done();
          SubNet(held.insertSubnet(std::move(sub)));
        } else {
          Unknown(c);
        }
      }
      return;
    } else if (k == "pin") {
      item = std::make_unique<CPin>(f.Str());
    } else if (k == "bitmap") {
      item = std::make_unique<CBitmap>(f.Str());
    } else if (k == "state") {
      item = std::make_unique<CState>(f.Str());
    } else if (k == "transition") {
      item = std::make_unique<CTransition>(f.Str());
    } else if (k == "iocell") {
      item = std::make_unique<CIOCell>(f.Str());
    } else if (k == "component") {
      item = std::make_unique<CComponent>(f.Str());
    } else {
      Unknown(f);
    }
    // Only the shapes and the plain named items get here, as the other kinds returned and Unknown
    // throws. Their line must be used up, and attributes are the only children they may have.
    f.Done();
    CItem& held = Take(container, std::move(item), id, flags);
    for (Fields c = Next(); c.Keyword() != "end"; c = Next()) {
      if (c.Keyword() != "attr") Unknown(c);
      Attribute(c, held.GetAttributes());
    }
  }

  void SubNet(CSubNet& sub) {
    for (Fields f = Next(); f.Keyword() != "end"; f = Next()) {
      if (f.Keyword() == "attr") {
        Attribute(f, sub.GetAttributes());
      } else if (f.Keyword() == "branch") {
        // A branch is only a count and its points, and Points already insists that they fill the
        // line.
        sub.insertBranch(f.Points());
      } else if (f.Keyword() == "terminal") {
        const int type = f.Int();
        sub.insertReference(std::make_shared<CTerminalRef>(type, f.Str()));
        f.Done();
      } else if (f.Keyword() == "instport") {
        // The five texts are declared in the order Writer::SubNet writes them, and declarations in
        // one statement are worked out from left to right.
        std::string pin = f.Str(), designator = f.Str(), symbol = f.Str(), symbol2 = f.Str(), library = f.Str();
        f.Done();
        sub.insertReference(std::make_shared<CInstancePortRef>(std::move(pin), std::move(designator), std::move(symbol),
                                                               std::move(symbol2), std::move(library)));
      } else {
        Unknown(f);
      }
    }
  }

  // Sets the flags and gives the item to the container under the id from the file. As the item
  // exists and its id is at least 1, a null result can only mean that the id is in use.
  CItem& Take(CItemsContainer& container, std::unique_ptr<CItem> item, HITEM id, int flags) {
    item->SetVisible(flags & kVisible);
    item->SetRotatable(flags & kRotatable);
    item->SetTransparent(flags & kTransparent);
    item->SetScaleable(flags & kScaleable);
    item->SetBackground(flags & kBackground);
    CItem* held = container.takeoverItem(std::move(item), id);
    if (!held) throw ReadError("a second item with id " + std::to_string(id));
    // Noted only after the container accepted the item, so the entry at some index is the line of
    // the item at that index.
    LinesOf(container).push_back(line_);
    return *held;
  }

  // The lines the items of an open container were read from, in the order
  // the container holds them (it appends what it takes over).
  std::vector<int>& LinesOf(const CItemsContainer& container) {
    // Searched from the newest backwards, as the container being filled is mostly the last one
    // opened.
    for (std::size_t i = open_; i-- > 0;)
      if (lines_[i].container == &container) return lines_[i].lines;
    if (open_ == lines_.size()) lines_.emplace_back();
    // A closed entry is used again if there is one. For a symbol with two ports holding items,
    // entry 0 is the symbol's and both ports take turns with entry 1. Use the returned reference
    // at once: opening another container may move the entries.
    ContainerLines& added = lines_[open_++];
    added.container = &container;
    added.lines.clear();
    return added.lines;
  }

  // Every id a text or port names must be an item of the container. Closes
  // the container: its lines are no longer kept.
  void CheckReferences(const CItemsContainer& container) {
    static const std::vector<int> kNone;  // a container that took over nothing here
    // Counts one above the index, so that 0 can mean that no entry was found.
    std::size_t at = open_;
    while (at > 0 && lines_[at - 1].container != &container) --at;
    const std::vector<int>& lines = at ? lines_[at - 1].lines : kNone;
    // Gives back the entry and any above it; their memory stays for the next container.
    if (at) open_ = at - 1;
    // Runs in step with the items so that a fault can name the line of the item holding the
    // reference, not the "end" read last. If no line is known, 0 stands for the last one read.
    std::size_t current = 0;
    const auto known = [&](HITEM id, const char* what) {
      if (id != kNoItem && !container.getItem(id))
        throw ReadError(std::string(what) + " " + std::to_string(id) + " names no item",
                        current < lines.size() ? lines[current] : 0);
    };
    for (const auto& item : container.GetItems()) {
      if (const auto* text = dynamic_cast<const CText*>(item.get())) {
        known(text->GetOwnerId(), "owner");
        known(text->GetBaseId(), "base");
        for (const auto& variant : text->GetVariants()) known(variant.second, "variant");
      } else if (const auto* port = dynamic_cast<const CPort*>(item.get())) {
        for (HITEM id : port->GetAttachedTexts()) known(id, "label");
      } else if (const auto* net = dynamic_cast<const CNet*>(item.get())) {
        // The subnets' labels are ids as well, of items on the page that holds the net.
        for (auto sub = net->beginSubNets(); sub != net->endSubNets(); ++sub) known((*sub)->GetLabel(), "label");
      }
      ++current;
    }
  }

  // Marked as not returning, so callers may go on as if the keyword were the right one.
  [[noreturn]] void Unknown(const Fields& f) {
    throw ReadError(f.Keyword().empty() ? std::string("empty line") : "unexpected keyword " + std::string(f.Keyword()));
  }

  Fields Expect(const char* keyword) {
    Fields f = Next();
    if (f.Keyword() != keyword) throw ReadError(std::string("expected ") + keyword);
    return f;
  }

  Fields Next() {
    std::string_view text;
    // Running out of lines is an error here, because whoever calls this is still waiting for an
    // "end" or a required line.
    if (!NextLine(text)) throw ReadError("unexpected end of file");
    // The view is read-only but Fields writes into the line, so its offset is used to get a
    // changeable pointer to the same place.
    Fields f(text_.data() + (text.data() - text_.data()), text.size());
    // Checked in this one place, so the loops need only compare the keyword.
    if (f.Keyword() == "end") f.Done();
    return f;
  }

  // The next line without its line end; a last line may lack one.
  bool NextLine(std::string_view& line) {
    // After a final line feed at_ equals the size, so no empty line is reported. A last line
    // without one puts at_ one beyond the size, which this test covers too.
    if (at_ >= text_.size()) return false;
    std::size_t end = text_.find('\n', at_);
    if (end == std::string::npos) end = text_.size();
    line = std::string_view(text_).substr(at_, end - at_);
    at_ = end + 1;
    // Counted before the test below, so that its error names this very line.
    ++line_;
    if (line.find('\0') != std::string_view::npos || line.find('\r') != std::string_view::npos)
      throw ReadError("not a text line");
    return true;
  }

  // Its size must not change once reading has begun, since the lines and fields point into it.
  std::string text_;
  std::size_t at_ = 0;  // where the next line starts
  int line_ = 0;
  // The containers being read (a symbol or page, a port inside it), with
  // the line of each of their items; the first open_ entries are in use,
  // the rest keep their memory for the next container.
  struct ContainerLines {
    const CItemsContainer* container = nullptr;
    std::vector<int> lines;
  };
  std::vector<ContainerLines> lines_;
  std::size_t open_ = 0;
};

}  // namespace

bool readTempFile(CEdifDocument& document, const std::string& path, std::string& text, bool flag) {
  (void)flag;
  // Done before the file is opened, so the document is empty on each way out that fails.
  document.Clear();
  // A named file is read up to its first NUL byte or the size cap, never whole
  // when it is an endless stream.
  port::NamedFileText file = port::ReadNamedFile(path);
  if (file.stop == port::NamedFileText::kNulByte) {  // the line holding it is no text line
    text = path + ":" + std::to_string(std::count(file.text.begin(), file.text.end(), '\n') + 1) + ": not a text line";
    return false;
  }
  if (!file.Ok()) {
    text = path + ": " + file.reason;  // no line: why the file could not be opened or read (errno's text)
    return false;
  }
  Reader reader(std::move(file.text));
  try {
    reader.Document(document);
  } catch (const ReadError& error) {
    // By then libraries and symbols may have been added, so the half-filled document is emptied
    // again.
    document.Clear();
    // An error with its own line uses that one; 0 means the line the reader took last.
    text = path + ":" + std::to_string(error.line ? error.line : reader.LineNumber()) + ": " + error.what();
    return false;
  }
  return true;
}

std::shared_ptr<CSymbol> copySymbol(const CSymbol& symbol) {
  // The copy is made by writing the symbol as text and reading it back, so it holds just what the
  // form carries, and the form's rules, such as references naming existing items, apply to it.
  std::stringstream text;
  Writer(text).Symbol(symbol);  // throws std::logic_error for an item kind the form does not know
  try {
    return Reader(text).OneSymbol();
  } catch (const ReadError& error) {
    // Turned into a logic_error, so callers have the same exception type for both ways of failing.
    throw std::logic_error(std::string("cannot copy symbol ") + symbol.NameGet() + ": " + error.what());
  }
}

bool writeTempFile(const CEdifDocument& document, const std::string& path, bool flag, std::string& text,
                   bool flag2) {
  (void)flag, (void)flag2;
  return writeDocumentFile(document, path, "temporary file", text);
}

bool writeDocumentFile(const CEdifDocument& document, const std::string& path, const std::string& kind,
                       std::string& text) {
  // The text goes to the AtomicFile and takes the place of the old file only through Commit below.
  port::AtomicFile file(path);
  bool written = file.IsOpen();
  std::string reason;
  try {
    // Document flushes its buffer before it returns, so all the text has reached the stream when
    // Commit is called.
    if (written) Writer(file.Out()).Document(document);
  } catch (const std::logic_error& error) {  // an item of a kind the form does not know
    // Parts of the document may already be written, so they are dropped and the file at the path
    // is not replaced.
    file.Discard();
    written = false;
    reason = error.what();
  }
  // Commit is tried only after a complete write, and its own failure is reported in the same way.
  if (!written || !file.Commit()) {
    // The reason from the exception goes first; the file's own error is asked for only if there is
    // none.
    if (reason.empty()) reason = file.Error();
    text = "cannot write " + kind + " " + path + (reason.empty() ? "" : ": " + reason);
    return false;
  }
  return true;
}

}  // namespace edif
