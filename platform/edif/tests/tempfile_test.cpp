// The temporary document file: round trips, the documented examples and
// malformed files; attribute displays and look-ups; taking over with ids.
#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>

#include "edif/sheet.h"
#include "edif/tempfile.h"
#include "testkit/test_files.h"

namespace edif {
namespace {

// A document holding every item kind of a symbol.
void BuildSymbolDocument(CEdifDocument& doc) {
  doc.InitializeEmpty("FONT_0");
  // The quote here, the backslash in the design name, the newline in the BlkDate value and the tab
  // in the free text are characters that a line-based file of quoted fields cannot hold as they
  // are. They make the round trip cover escaping.
  doc.SetDocName("doc \"one\"");
  doc.SetDesignName("design\\x");
  doc.SetPinSpacing(10);
  // These are names only, so they may be set before the library and the cell exist.
  // BuildSheetDocument replaces them later.
  doc.SetTopLevelLib("lib1");
  doc.SetTopLevelCell("AND2");
  doc.GetAttributes().insertAttribute(CAttribute("$$Internal___BlkDate", "2024\n01", 1, 0, false, 0));

  CLibrary& lib = doc.insertLib(std::make_shared<CLibrary>("lib1", "second"));
  CCell& cell = lib.insertCell(std::make_shared<CCell>("AND2"));
  cell.SetType(2);
  cell.GetAttributes().insertAttribute(CAttribute("PFD_CELL", "and", 1, 0, false, 0));
  CView& view = cell.insertView(std::make_shared<CView>("symbol"));
  // The port name listed in the view is separate from the port item added to the symbol below, and
  // the dump shows both.
  view.GetPorts().push_back("A");
  CSymbol& s = view.insertSymbol(std::make_shared<CSymbol>("AND2"));
  s.OutlineSet(cpp::CBox(-10, -20, 30, 40));
  s.SetTransform(cpp::CPoint(10, 10));
  s.SetLibraryPath("/lib/and2.sym");
  s.SetPCB(true);
  // Setting native values gives the symbol native data to write; NativeDataNeverSetStaysUnset
  // covers a symbol without any.
  s.GetSkInterface().SetBlockType(1);
  s.GetSkInterface().SetFlags(0x400);
  s.GetSkInterface().SetHighResolution(true);
  s.GetAttributes().insertAttribute(CAttribute("PFD_LOCAL_SYMBOL", "1", 1, 0, false, 0));

  auto rect = CreateRect(cpp::CBox(0, 0, 10, 20));
  SetGraphStyle(rect->Graphics(), CGraphStyle(2, 0, cpp::CColor(255, 0, 0), 3));
  rect->SetRotatable(true);
  // With kNoItem the symbol picks the next free id. The items get theirs in the order of these
  // calls, so the rectangle is 1 and the free text further down is 7.
  s.takeoverItem(std::move(rect), kNoItem);
  s.takeoverItem(CreateLine({{0, 0}, {5, 5}, {9, 0}}), kNoItem);
  auto ellipse = CreateEllipse(cpp::CBox(1, 1, 4, 3));
  ellipse->SetTransparent(true);
  s.takeoverItem(std::move(ellipse), kNoItem);
  // The ratio 0.1 has no exact binary form, so it shows whether a written number reads back to one
  // that is written the same way again.
  s.takeoverItem(CreateArc({0, 0}, {3, 4}, {6, 0}, 0.1), kNoItem);
  s.takeoverItem(std::make_unique<CBezier>(std::vector<cpp::CPoint>{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}),
                 kNoItem);
  auto bitmap = std::make_unique<CBitmap>("logo.bmp");
  bitmap->SetBackground(true);
  bitmap->SetVisible(false);
  s.takeoverItem(std::move(bitmap), kNoItem);

  auto text = CreateText("free\ttext", {2, 3});
  text->SetFont(cpp::CFont("Arial", 12, true, false, true, false, 7));
  text->SetAngle(90);
  text->SetJustification(1, 2);
  // The move empties text, so the id is taken from the pointer that takeoverItem returns. The
  // variants need it to name their base.
  HITEM base = s.takeoverItem(std::move(text), kNoItem)->GetId();
  for (int number : {1, 2}) {
    auto variant = CreateText("variant " + std::to_string(number), {2, 3});
    variant->SetVariantNumber(number);
    variant->SetBaseId(base);
    HITEM id = s.takeoverItem(std::move(variant), kNoItem)->GetId();
    // Base and variant are linked from both sides: the variant holds the id of its base, and the
    // base maps the variant's number to the variant's id. With the base at 7 the variants get 8
    // and 9, so the dump shows v1=8 and v2=9. The cast holds because base is the id of the text
    // taken over above.
    static_cast<CText*>(s.getItem(base))->RegisterVariant(number, id);
  }

  auto port = CreatePort("A");
  port->SetBusRange("3:0");
  port->SetAngle(180);
  port->SetLength(20);
  port->SetConnection({-10, 5});
  port->SetPinKind(1);
  port->SetPinShape(3);
  port->SetPinId(7);
  port->SetPinType(2);
  port->SetLabelSense(true);
  port->Graphics().SetPen(CPen{cpp::CColor(0, 128, 0), 1, 2});
  // A port has a container of its own for the items that draw it, apart from the items of the
  // symbol.
  port->Items().takeoverItem(CreateLine({{-10, 5}, {0, 5}}), kNoItem);
  CAttribute number("#", "1", CAttribute::kOwnerFormat, 5, true, CAttribute::kVisibilityValue);
  port->GetAttributes().insertAttribute(number);
  // Same name and owner as the attribute inserted just before, so this adds a second display with
  // the value 2 instead of a second attribute.
  port->GetAttributes().appendAttribute(CAttribute("#", "2", CAttribute::kOwnerFormat, 5, true, 3));
  // After the move the port is reachable only through the symbol, so the reference is taken from
  // the returned pointer.
  CPort& held = static_cast<CPort&>(*s.takeoverItem(std::move(port), kNoItem));
  auto label = CreateText("A", {-8, 6});
  label->SetType(IText::kPinLabel);
  // The label names its port by id and the port lists the label by id. The port therefore has to
  // be taken over first, since it has no id to give before that, and the label can be attached
  // only once it has its own.
  label->SetOwnerId(held.GetId());
  label->SetPinName("A");
  label->SetColor(cpp::CColor(0, 0, 255));
  held.AttachText(s.takeoverItem(std::move(label), kNoItem)->GetId());
  // The dump lists the font definitions, so they are generated here to be part of the comparison.
  doc.generateFontDefinitions();
}

// A second library with a design: a schematic view of two pages holding an
// element, an off-page connector and a global bus net.
void BuildSheetDocument(CEdifDocument& doc) {
  // The element below is made from the AND2 symbol, so the symbol document has to be complete
  // first.
  BuildSymbolDocument(doc);
  CLibrary& lib = doc.insertLib(std::make_shared<CLibrary>("design"));
  CCell& cell = lib.push_back_cell(boost::shared_ptr<CCell>(new CCell("top")));
  cell.SetType(2);
  CView& view = cell.insertView(std::make_shared<CView>("schematic"));
  view.SetType(CView::kSchematic);
  auto* diagram = new CDiagram;
  // The raw pointer stays in use after this call. The view must hold this very object, not a copy,
  // or the pages added below would not appear in the document.
  view.SetDiagram(diagram);
  // This page is handed over in a boost::shared_ptr and the second one in a std::shared_ptr, so
  // push_back_page has to go on accepting both.
  CPage& first = diagram->push_back_page(boost::shared_ptr<CPage>(new CPage("1")));
  first.SetPageSize(cpp::CBox(0, 0, 11000, 8500));
  first.GetAttributes().insertAttribute(CAttribute("TITLE", "top", 3, 0, true, 1));
  diagram->push_back_page(std::make_shared<CPage>("2"));

  // The element takes its port instances from the symbol, one for each port. No other symbol is in
  // the document yet, so the first one listed is AND2.
  auto elem = std::make_unique<CElem>(*get_symbols(doc).at(0));
  elem->SetLibrary("lib1");
  elem->SetCell("AND2");
  elem->SetView("symbol");
  elem->SetSymbolName("AND2");
  elem->SetMirrorY(true);
  elem->SetAngle(90);
  elem->SetDesignator("U1", false);
  elem->SetReference("U1");
  elem->SetOrigin({100, 200});
  elem->SetInstanceName("I1");
  elem->GetAttributes().insertAttribute(CAttribute("REFDES", "U1", 3, 0, true, 1));
  // Finds the instance of port A although the case differs. The result is used unchecked, which
  // relies on the constructor above having made the instance.
  elem->findPortInstance("a")->GetAttributes().insertAttribute(CAttribute("#", "1", 2, 0, true, 1));
  // The first item of the page gets id 1; the sheet test fetches the element by that number.
  const HITEM elemId = first.takeoverItem(std::move(elem), kNoItem)->GetId();

  auto connector = std::make_unique<COffPageConnector>();
  connector->SetTemplate("INPORT");
  connector->SetOrigin({0, 50});
  connector->SetAngle(180);
  connector->SetPortName("DATA<3>");
  connector->SetView("INPORT");
  connector->SetLibrary("standard");
  connector->SetReference("P1");
  connector->GetInstancePinAttributes().insertAttribute(CAttribute("#", "", 2, 0, false, 0));
  first.takeoverItem(std::move(connector), kNoItem);

  auto label = CreateText("D<0:3>", {20, 50});
  // Taken over ahead of the net because the subnet refers to its label by id. Element and
  // connector hold 1 and 2, so the label gets 3, the number the round trip test looks for as
  // "label 3".
  const HITEM labelId = first.takeoverItem(std::move(label), kNoItem)->GetId();
  auto net = std::make_unique<CNet>("D<0:3>", "", "", 4, false);
  net->SetGlobal(true);
  // The range 0 to 3 gives four members, which matches the count passed to the constructor.
  for (const char* member : {"D<0>", "D<1>", "D<2>", "D<3>"}) net->push_back_member(member);
  auto sub = boost::shared_ptr<CSubNet>(new CSubNet("D<0:3>"));
  sub->insertBranch({{0, 50}, {100, 50}, {100, 200}});
  // Starts at (100, 50), an inner point of the first branch, so the two branches meet there.
  sub->insertBranch({{100, 50}, {150, 50}});
  sub->SetLabel(labelId);
  sub->getGraphicsAttr().SetPen(CPen{cpp::CColor(0, 0, 255), 1, 2});
  // References go by name, not by id: P1 is the reference of the connector above and U1 the
  // designator of the element.
  sub->insertReferences({std::make_shared<CTerminalRef>(1, "P1"),
                         std::make_shared<CInstancePortRef>("A", "U1", "AND2", "AND2", "lib1")});
  sub->GetAttributes().insertAttribute(CAttribute("PFD_SK_COLOR", "1,3,1", 1, 0, false, 0));
  net->insertSubnet(sub);
  // A subnet without branches, label or references, so that the empty case is written and read
  // too.
  net->insertSubnet(std::make_shared<CSubNet>("~D<0:3>"));
  CNet& heldNet = static_cast<CNet&>(*first.takeoverItem(std::move(net), kNoItem));
  // The owner can be set only now, because the net got its id from the takeover one line above.
  // The label is fetched again by id since its own pointer was moved from.
  static_cast<CText*>(first.getItem(labelId))->SetOwnerId(heldNet.GetId());
  (void)elemId;
  doc.SetTopLevelLib("design");
  doc.SetTopLevelCell(detectTopLevelCell(lib));
}

// A dump of everything the visitors and accessors see.
class Dumper : public CConstDiagramItemVisitor {
 public:
  // All methods append to this one stream, so the order in which items are visited is part of what
  // two dumps compare.
  std::ostringstream out;
  // Writes one entry per attribute, followed by a value and visibility pair for each of its
  // displays. The two displays of the port's "#" attribute thus give one entry with two pairs, and
  // a lost display shows up.
  void Attrs(const CAttributes& attributes) {
    for (const CAttribute& a : attributes) {
      out << " attr " << a.GetName() << '/' << a.GetOwner() << '/' << a.GetType() << '/' << a.IsVisible();
      for (std::size_t d = 0; d < a.GetDisplayCount(); ++d) out << '/' << a.GetValue(d) << ':' << a.GetVisibility(d);
    }
  }
  // Each item begins on a new line with its kind and id, then the five flags as digits in a fixed
  // order, so a difference between two dumps can be traced to one item.
  void Head(const CItem& item, const char* kind) {
    out << '\n'
        << kind << ' ' << item.GetId() << ' ' << item.IsVisible() << item.IsRotatable() << item.IsTransparent()
        << item.IsScaleable() << item.IsBackground();
    Attrs(item.GetAttributes());
  }
  void Graphics(const IGraphicsAttr& g) {
    // The style is read as one value, but whether pen and brush exist is written separately.
    // Otherwise a missing pen could look the same as one holding default values.
    const CGraphStyle style = GetGraphStyle(g);
    out << " g " << HasGraphStyle(g) << bool(g.GetPen()) << bool(g.GetBrush()) << ' ' << style.color.GetRed() << ','
        << style.color.GetGreen() << ',' << style.color.GetBlue() << ' ' << style.fillStyle << ' ' << style.lineStyle
        << ' ' << style.width;
  }
  void Box(const cpp::CBox& b) { out << ' ' << b.GetMinX() << ',' << b.GetMinY() << ',' << b.GetMaxX() << ',' << b.GetMaxY(); }
  void Points(const std::vector<cpp::CPoint>& points) {
    for (const auto& p : points) out << ' ' << p.x << ',' << p.y;
  }
  // The comma operator runs its operands from left to right, so the head is written before the box
  // and the style. The other one-line methods rely on the same order.
  void visitRect(const CItem& i, const IRect& f, const CGraphics& g) override { Head(i, "rect"), Box(f.GetBox()), Graphics(g); }
  void visitEllipse(const CItem& i, const IEllipse& f, const CGraphics& g) override {
    Head(i, "ellipse"), Box(f.GetBox()), Graphics(g);
  }
  void visitLine(const CItem& i, const ILine& f, const CGraphics& g) override { Head(i, "line"), Points(f.GetPoints()), Graphics(g); }
  void visitBezier(const CItem& i, const IBezier& f, const CGraphics& g) override {
    Head(i, "bezier"), Points(f.GetPoints()), Graphics(g);
  }
  void visitArc(const CItem& i, const IArc& f, const CGraphics& g) override {
    Head(i, "arc"), Points(f.GetPoints()), Graphics(g);
    // The ratio is read from CArc, not from the interface passed in, hence the cast. The stream
    // prints six significant digits by default; a finer difference is left to the byte comparison
    // of the files.
    out << " ratio " << static_cast<const CArc&>(i).GetRatio();
  }
  void visitBitmap(const CItem& i, const IBitmap& f) override { Head(i, "bitmap"), out << ' ' << f.GetName(); }
  void visitText(const CItem& i, const IText& f) override {
    const auto& t = static_cast<const CText&>(i);
    Head(i, "text");
    out << ' ' << f.GetText() << ' ' << f.GetOrigin().x << ',' << f.GetOrigin().y << ' ' << t.GetAngle() << ' '
        << t.GetJustification() << t.GetJustification2() << ' ' << t.GetColor().GetBlue() << ' ' << t.GetType()
        << ' ' << t.GetOwnerId() << ' ' << t.GetPinName() << ' ' << t.GetVariantNumber() << ' ' << t.GetBaseId();
    // A text may have no font, as the variants and the pin label of the fixture do, so the pointer
    // is tested first.
    if (t.GetFont())
      out << " font " << t.GetFont()->Face() << t.GetFont()->GetSize() << t.GetFont()->IsBold() << t.GetFont()->IsUnderline()
          << t.GetFont()->GetMetricSize();
    for (const auto& [n, id] : t.GetVariants()) out << " v" << n << '=' << id;
  }
  void visitPort(const CItem& i, const IPort& f) override {
    const auto& p = static_cast<const CPort&>(i);
    Head(i, "port");
    out << ' ' << f.GetName() << ' ' << p.GetBusRange() << ' ' << p.GetAngle() << ' ' << p.GetLength() << ' '
        << p.GetConnection().x << ',' << p.GetConnection().y << ' ' << p.GetPinKind() << p.GetPinShape() << p.GetPinId()
        << p.GetPinType() << p.IsLabelSense();
    for (HITEM id : p.GetAttachedTexts()) out << " attach " << id;
    Graphics(p.Graphics());
    // The port's own items go through this same visitor and follow the port on lines of their own,
    // before the next item of the symbol.
    p.Items().AcceptItems(*this);
  }
  void visitOther(const CItem& i, int kind) override { Head(i, "other"), out << ' ' << kind; }
  void visitElem(const CItem& i, const CElem& e) override {
    Head(i, "elem");
    out << ' ' << e.GetLibrary() << '/' << e.GetCell() << '/' << e.GetView() << '/' << e.GetSymbolName() << ' '
        << e.IsMirrorY() << ' ' << e.GetAngle() << ' ' << e.GetDesignator() << e.IsDesignatorDisplayed() << ' '
        << e.GetReference() << ' ' << e.GetOrigin().x << ',' << e.GetOrigin().y << ' ' << e.GetInstanceName();
    // The comma keeps the Attrs call inside the loop body, so the attributes of each port instance
    // follow its name.
    for (auto port = e.beginPorts(); port != e.endPorts(); ++port) out << " iport " << port->GetName(), Attrs(port->GetAttributes());
  }
  void visitOffPageConnector(const CItem& i, const COffPageConnector& c) override {
    Head(i, "offpage");
    out << ' ' << c.GetTemplate() << ' ' << c.GetOrigin().x << ',' << c.GetOrigin().y << ' ' << c.GetAngle() << ' '
        << c.GetPortName() << ' ' << c.GetView() << ' ' << c.GetLibrary() << ' ' << c.GetReference() << " pins";
    Attrs(c.GetInstancePinAttributes());
  }
  void visitNet(const CItem& i, const CNet& n) override {
    Head(i, "net");
    out << ' ' << n.GetName() << ' ' << n.IsBus() << n.IsGlobal() << n.GetMemberCount();
    for (const auto& member : n.GetMembers()) out << " member " << member;
    for (auto sub = n.beginSubNets(); sub != n.endSubNets(); ++sub) {
      out << "\n  subnet " << (*sub)->GetName() << " label " << (*sub)->GetLabel();
      Graphics((*sub)->getGraphicsAttr());
      Attrs((*sub)->GetAttributes());
      // Each branch is introduced by a word of its own, so the same points split differently into
      // branches give another dump.
      for (auto b = (*sub)->beginBranches(); b != (*sub)->endBranches(); ++b) out << " branch", Points(*b);
      for (const auto& ref : (*sub)->GetReferences()) {
        // References have no visitor and are told apart by casts. A further kind of reference
        // needs a branch here as well, or losing it would go unnoticed by the round trip test.
        if (auto* t = dynamic_cast<const CTerminalRef*>(ref.get())) out << " terminal " << t->GetType() << t->GetDesignator();
        if (auto* p = dynamic_cast<const CInstancePortRef*>(ref.get()))
          out << " instport " << p->GetPin() << p->GetDesignator() << p->GetSymbol() << p->GetSymbol2() << p->GetLibrary();
      }
    }
  }

  // Walks the document from the outside in: libraries, cells, views, then the symbols with their
  // items and last the pages of the diagram. Each level writes its own data before it goes down.
  void Document(const CEdifDocument& doc) {
    out << doc.GetDocName() << '|' << doc.GetDesignName() << '|' << doc.GetDefaultFont() << '|' << doc.GetPinSpacing()
        << '|' << doc.GetTopLevel().first << '|' << doc.GetTopLevel().second << " fonts";
    for (const auto& face : doc.GetFontDefinitions()) out << ' ' << face;
    Attrs(doc.GetAttributes());
    for (auto lib = doc.beginLib(); lib != doc.endLib(); ++lib) {
      out << "\nlib " << (*lib)->GetName() << ' ' << (*lib)->GetNameAlias();
      for (auto cell = (*lib)->beginCell(); cell != (*lib)->endCell(); ++cell) {
        out << "\ncell " << (*cell)->GetName() << ' ' << (*cell)->GetType();
        Attrs((*cell)->GetAttributes());
        for (auto view = (*cell)->beginView(); view != (*cell)->endView(); ++view) {
          out << "\nview " << (*view)->GetName() << ' ' << (*view)->GetType();
          for (const auto& port : (*view)->GetPorts()) out << " port " << port;
          for (auto sym = (*view)->beginSymbols(); sym != (*view)->endSymbols(); ++sym) {
            // The first star gives the shared pointer the iterator stands on, the second the
            // symbol itself.
            const CSymbol& s = **sym;
            const ISkNative& n = s.GetSkInterface();
            out << "\nsymbol " << s.NameGet();
            Box(s.OutlineGet());
            out << ' ' << s.GetTransform().x << ',' << s.GetTransform().y << ' ' << s.GetLibraryPath() << ' ' << s.IsPCB()
                << " native " << n.HasData() << ' ' << n.GetBlockType() << n.IsCaseSensitive() << n.GetSheetSize()
                << n.GetFlags() << n.IsHighResolution();
            Attrs(s.GetAttributes());
            s.accept(*this);
          }
          // GetDiagram is null for a view without a diagram, such as the symbol view of the
          // fixture, and there are then no pages to walk.
          if (const CDiagram* diagram = (*view)->GetDiagram()) {
            for (auto page = diagram->beginPages(); page != diagram->endPages(); ++page) {
              out << "\npage " << (*page)->GetName();
              Box((*page)->GetPageSize());
              Attrs((*page)->GetAttributes());
              (*page)->accept(*this);
            }
          }
        }
      }
    }
  }
};

// Turns a document into text, so that two documents can be compared with one string comparison and
// a mismatch can be read in the test output.
std::string Dump(const CEdifDocument& doc) {
  Dumper dumper;
  dumper.Document(doc);
  return dumper.out.str();
}

// The tests open files by bare names such as a.tmp, which relies on the working folder that the
// base fixture provides.
class TempFileTest : public testkit::InWorkFolder {};

TEST_F(TempFileTest, WriteReadWriteGivesTheSameBytesAndTheSameDocument) {
  CEdifDocument original;
  BuildSheetDocument(original);
  std::string message;
  ASSERT_TRUE(writeTempFile(original, "a.tmp", false, message)) << message;
  CEdifDocument read;
  ASSERT_TRUE(readTempFile(read, "a.tmp", message)) << message;
  // Comparing the documents finds data that the writer leaves out. The byte comparison below would
  // miss that, because such data would be absent from both files.
  EXPECT_EQ(Dump(read), Dump(original));
  // The flags differ from those of the first write, yet the bytes must be the same.
  ASSERT_TRUE(writeTempFile(read, "b.tmp", true, message, true)) << message;
  EXPECT_EQ(testkit::ReadWholeFile("b.tmp"), testkit::ReadWholeFile("a.tmp"));
  // The fixture is not trivially small: every kind is in the dump.
  for (const char* kind : {"rect", "line", "ellipse", "arc", "bezier", "bitmap", "text", "port", "v2=", "attach", "page 2",
                           "elem", "iport", "offpage", "subnet ~", "terminal", "instport", "member", "label 3"})
    EXPECT_NE(Dump(read).find(kind), std::string::npos) << kind;
}

TEST_F(TempFileTest, ACopiedSymbolHoldsEverythingTheFileCarriesInItemsOfItsOwn) {
  CEdifDocument original;
  BuildSymbolDocument(original);
  // Takes the symbol of the first library, cell and view, which is the AND2 that
  // BuildSymbolDocument fills.
  const std::shared_ptr<CSymbol> symbol = (*(*(*original.beginLib())->beginCell())->beginView())->GetSymbols().at(0);
  const std::shared_ptr<CSymbol> copy = copySymbol(*symbol);
  // An empty copy has to stop the test here, because front on an empty container is undefined.
  ASSERT_NE(copy->GetItems().size(), 0u);
  // Different addresses show that the copy has items of its own and does not share those of the
  // symbol.
  EXPECT_NE(copy->GetItems().front().get(), symbol->GetItems().front().get());
  // The symbol and its copy, each alone in a document, write the same bytes.
  const auto write = [](std::shared_ptr<CSymbol> one, const std::string& path) {
    CEdifDocument holder;
    // Both holders get the same font, library, cell and view names, so any difference between the
    // files must come from the symbols.
    holder.InitializeEmpty("FONT_0");
    holder.insertLib(std::make_shared<CLibrary>("l")).insertCell(std::make_shared<CCell>("c")).insertView(
        std::make_shared<CView>("symbol")).insertSymbol(std::move(one));
    std::string message;
    EXPECT_TRUE(writeTempFile(holder, path, false, message)) << message;
    return testkit::ReadWholeFile(path);
  };
  // The order in which the two calls run is not specified. That does no harm, since each one
  // writes to its own path. The lambda takes its pointer by value, so copy and symbol stay usable
  // afterwards.
  EXPECT_EQ(write(copy, "b.tmp"), write(symbol, "a.tmp"));
  // New items of the copy get ids above every id it holds.
  EXPECT_EQ(copy->NextFreeId(), symbol->NextFreeId());
}

TEST_F(TempFileTest, NativeDataNeverSetStaysUnset) {
  CEdifDocument doc;
  doc.InitializeEmpty("FONT_0");
  CLibrary& lib = doc.insertLib(std::make_shared<CLibrary>("l"));
  lib.insertCell(std::make_shared<CCell>("c")).insertView(std::make_shared<CView>()).insertSymbol(
      std::make_shared<CSymbol>("s"));
  std::string message;
  ASSERT_TRUE(writeTempFile(doc, "n.tmp", false, message));
  CEdifDocument read;
  ASSERT_TRUE(readTempFile(read, "n.tmp", message)) << message;
  // Native data that was never set must not come back as data that is set to default values.
  EXPECT_FALSE(get_symbols(read).at(0)->GetSkInterface().HasData());
}

TEST_F(TempFileTest, TheDocumentedExamplesReadAndWriteBackByteForByte) {
  for (const char* name : {"symbols.tmp", "design.tmp"}) {
    const std::string path = std::string(SKEDRA_SOURCE_DIR) + "/examples/symexport/" + name;
    CEdifDocument doc;
    std::string message;
    ASSERT_TRUE(readTempFile(doc, path, message)) << message;
    ASSERT_TRUE(writeTempFile(doc, "out.tmp", false, message)) << message;
    EXPECT_EQ(testkit::ReadWholeFile("out.tmp"), testkit::ReadWholeFile(path)) << name;
  }
  // The example of the form's description.
  const std::string description = testkit::ReadWholeFile(std::string(SKEDRA_SOURCE_DIR) + "/docs/edif-temp-file.md");
  // The 4 skips the three backticks and the newline of the opening fence, so start stands on the
  // header line of the example.
  const std::size_t start = description.find("```\nskedra-symbol-document") + 4;
  // If the fence is not found, npos plus 4 wraps around to 3. The check therefore compares with
  // the same wrapped sum, not with npos itself.
  ASSERT_NE(start, std::string::npos + 4);
  // The search for the closing fence begins at start, so it cannot hit the opening one. The length
  // is the distance between the two, which keeps the newline of the last line.
  testkit::WriteWholeFile("example.tmp", description.substr(start, description.find("```", start) - start));
  CEdifDocument doc;
  std::string message;
  ASSERT_TRUE(readTempFile(doc, "example.tmp", message)) << message;
  ASSERT_TRUE(writeTempFile(doc, "out.tmp", false, message)) << message;
  EXPECT_EQ(testkit::ReadWholeFile("out.tmp"), testkit::ReadWholeFile("example.tmp"));
}

TEST_F(TempFileTest, AFailedWriteLeavesTheOlderFileWhole) {
  CEdifDocument doc;
  doc.InitializeEmpty("FONT_0");
  std::string message;
  EXPECT_FALSE(writeTempFile(doc, "missing-folder/x.tmp", false, message));
  // The message carries the path as it was given, followed by the system's own text for the
  // failure.
  EXPECT_EQ(message, "cannot write temporary file missing-folder/x.tmp: No such file or directory");

  // An item of a kind the form does not know fails the write; the older file stays.
  ASSERT_TRUE(writeTempFile(doc, "x.tmp", false, message));
  const std::string older = testkit::ReadWholeFile("x.tmp");
  struct Unknown : CItem {
    // Reports a kind that the writer has no record for. Both overloads do this, so the answer does
    // not depend on the constness of the visitor.
    void Accept(CItemVisitor& v) override { v.visitOther(*this, 99); }
    void Accept(CConstItemVisitor& v) const override { v.visitOther(*this, 99); }
  };
  // The symbol accepts the unknown item without complaint; the refusal comes only when the
  // document is written.
  doc.insertLib(std::make_shared<CLibrary>("l"))
      .insertCell(std::make_shared<CCell>("c"))
      .insertView(std::make_shared<CView>())
      .insertSymbol(std::make_shared<CSymbol>("s"))
      .takeoverItem(std::make_unique<Unknown>(), kNoItem);
  // Cleared so that the text checked below can only come from the second write.
  message.clear();
  EXPECT_FALSE(writeTempFile(doc, "x.tmp", false, message));
  EXPECT_EQ(message, "cannot write temporary file x.tmp: an item of a kind the temporary file does not know");
  EXPECT_EQ(testkit::ReadWholeFile("x.tmp"), older);
}

struct Malformed {
  // Becomes part of the test's name through the generator at the end of the instantiation.
  // GoogleTest wants such names unique and made of letters, digits and underscores.
  const char* name;
  // A string with a length rather than a C string, because the binary case contains zero bytes.
  std::string text;
  // The line the message must name, counted from 1; the empty file is reported with 0.
  int line;
};
// GoogleTest finds this function by its name and uses it to print a failing row, which keeps raw
// file text out of the output.
void PrintTo(const Malformed& row, std::ostream* out) { *out << row.name; }

std::string Wrap(const std::string& body) {
  return "skedra-symbol-document 1\ndocument \"d\" \"\" \"FONT_0\" 0 \"\" \"\"\n  library \"l\" \"l\"\n"
         "    cell \"c\" 2\n      view \"symbol\" 4\n        symbol \"s\" 0 0 1 1 0 0 0 0 0 \"\"\n" +
         body + "        end\n      end\n    end\n  end\nend\n";
}

class MalformedTempFile : public TempFileTest, public testing::WithParamInterface<Malformed> {};

TEST_P(MalformedTempFile, IsRefusedWithItsLineAndAnEmptyDocument) {
  testkit::WriteWholeFile("bad.tmp", GetParam().text);
  CEdifDocument doc;
  // A library from before the read, to show that a failed read also clears what the document
  // already held.
  doc.insertLib(std::make_shared<CLibrary>("stale"));
  std::string message;
  EXPECT_FALSE(readTempFile(doc, "bad.tmp", message));
  // Searching backwards from position 0 can match only at the very start, so this checks that the
  // message begins with the file name and the line.
  EXPECT_EQ(message.rfind("bad.tmp:" + std::to_string(GetParam().line) + ": ", 0), 0u) << message;
  EXPECT_EQ(doc.beginLib(), doc.endLib());
}

const std::string kRect = "          rect 1 1 0 0 1 1 - -\n          end\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedTempFile,
    testing::Values(
        Malformed{"empty", "", 0}, Malformed{"binary", std::string("\x7f" "ELF\0\0\x01", 7), 1},
        Malformed{"wrongHeader", "skedra-symbol-document 9\n", 1}, Malformed{"truncated", Wrap("").substr(0, 150), 6},
        Malformed{"unknownKeyword", Wrap("          circle 1 1\n"), 7},
        Malformed{"tooFewFields", Wrap("          rect 1 1 0 0 1\n"), 7},
        Malformed{"tooManyFields", Wrap("          rect 1 1 0 0 1 1 - - 9\n"), 7},
        Malformed{"outsideInt", Wrap("          rect 1 1 0 0 1 99999999999 - -\n"), 7},
        Malformed{"unterminatedText", Wrap("          bitmap 1 1 \"logo\n"), 7},
        Malformed{"unbalancedEnd", Wrap(kRect + "          end\n"), 14},
        Malformed{"extraEnd", Wrap("") + "end\n", 12},
        Malformed{"secondId", Wrap(kRect + kRect), 9},
        Malformed{"ownerNamesNoItem",
                  Wrap("          text 1 1 0 0 0 0 0 -1 -1 -1 6 9 0 0 \"\" \"x\"\n          end\n"), 7},
        Malformed{"secondItemNamesNoItem",
                  Wrap(kRect + "          text 2 1 0 0 0 0 0 -1 -1 -1 6 9 0 0 \"\" \"x\"\n          end\n"), 9},
        Malformed{"baseNamesNoItem",
                  Wrap("          text 1 1 0 0 0 0 0 -1 -1 -1 0 0 1 4 \"\" \"x\"\n          end\n"), 7},
        Malformed{"labelNamesNoItem",
                  Wrap("          port 1 1 \"A\" \"\" 0 0 0 0 0 1 3 1 0 0 - -\n            attach 5\n          end\n"), 7},
        Malformed{"subnetLabelNamesNoItem",
                  "skedra-symbol-document 1\ndocument \"d\" \"\" \"\" 0 \"\" \"\"\nlibrary \"l\" \"l\"\ncell \"c\" 2\n"
                  "view \"s\" 3\ndiagram\npage \"1\" 0 0 9 9\nnet 1 1 \"n\" \"\" \"\" 0 0\nsubnet \"n\" 4 - -\nend\n"
                  "end\nend\nend\nend\nend\nend\nend\n",
                  8},
        Malformed{"twoDiagrams",
                  "skedra-symbol-document 1\ndocument \"d\" \"\" \"\" 0 \"\" \"\"\nlibrary \"l\" \"l\"\ncell \"c\" 2\n"
                  "view \"s\" 3\ndiagram\nend\ndiagram\nend\nend\nend\nend\nend\n",
                  8},
        Malformed{"arcOfTwoPoints", Wrap("          arc 1 1 - - 1 2 0 0 1 1\n"), 7}),
    [](const testing::TestParamInfo<Malformed>& info) { return std::string(info.param.name); });

// --- Sheets

TEST(EdifSheet, ElementsLookUpTheirSymbolAndDiagramItemsReachOnlyDiagramVisitors) {
  CEdifDocument doc;
  BuildSheetDocument(doc);
  CLibrary& design = *doc.getLib("design");
  EXPECT_EQ(detectTopLevelCell(design), "top");
  EXPECT_EQ(detectTopLevelCell(*doc.getLib("lib1")), "AND2");  // no diagram: the first cell
  EXPECT_EQ(detectTopLevelCell(CLibrary("empty")), "");

  const CPage& page = **design.getCell("top")->getView("schematic")->GetDiagram()->beginPages();
  // The element was the first item taken over by the page, hence id 1. The cast throws if another
  // kind of item is there.
  const auto& elem = dynamic_cast<const CElem&>(*page.getItem(1));
  std::vector<std::string> ports;
  for (auto port = elem.beginPorts(); port != elem.endPorts(); ++port) ports.push_back(port->GetName());
  EXPECT_EQ(ports, std::vector<std::string>{"A"});  // one per port of the symbol
  EXPECT_EQ(elem.findPortInstance("B"), nullptr);
  // The element names lib1 itself, and that wins over the design library passed in as the current
  // one.
  EXPECT_EQ(GetSymbol(doc, &design, nullptr, nullptr, elem), get_symbols(doc).at(0));
  CElem elsewhere;
  elsewhere.SetCell("AND2"), elsewhere.SetView("symbol"), elsewhere.SetSymbolName("and2");
  // Without a library name the search goes beyond the design library, which has no AND2, and finds
  // the symbol in lib1. The symbol name matches although its case differs.
  EXPECT_EQ(GetSymbol(doc, &design, nullptr, nullptr, elsewhere), get_symbols(doc).at(0));  // any library
  elsewhere.SetLibrary("design");
  // Once a library is named, only that one counts. The design library has no cell AND2, so the
  // result is null and not the symbol of lib1.
  EXPECT_EQ(GetSymbol(doc, &design, nullptr, nullptr, elsewhere), nullptr);

  // A plain item visitor sees elements, connectors and nets as other kinds.
  struct Kinds : CConstItemVisitor {
    std::vector<int> kinds;
    void visitOther(const CItem&, int kind) override { kinds.push_back(kind); }
  } plain;
  page.accept(plain);
  // The page holds four items, but the label between the connector and the net is a text. It goes
  // to the text slot and leaves no kind here.
  EXPECT_EQ(plain.kinds, (std::vector<int>{kOtherElem, kOtherOffPageConnector, kOtherNet}));
}

// --- Attributes

TEST(EdifAttributes, LookUpNeedsNameAndOwnerAndIgnoresTheCaseOfTheName) {
  CAttributes list;
  list.insertAttribute(CAttribute("$$Internal___BlkDate", "1", 1, 0, false, 0));
  list.insertAttribute(CAttribute("PINTYPE", "IN", 3, 0, false, 0));
  struct Row {
    const char* name;
    int owner;
    const char* value;  // null: not found
  } rows[] = {{"$$INTERNAL___BLKDATE", 1, "1"}, {"$$internal___blkdate", 1, "1"}, {"$$Internal___BlkDate", 3, nullptr},
              {"pintype", 3, "IN"},            {"PINTYPE", 1, nullptr},          {"PINTYP", 3, nullptr}};
  // Each row asks all three look-ups, which have to agree on whether the attribute exists.
  for (const Row& row : rows) {
    const CAttribute* found = list.getAttribute(row.name, row.owner);
    EXPECT_EQ(found != nullptr, row.value != nullptr) << row.name << '/' << row.owner;
    EXPECT_EQ(list.existAttribute(row.name, row.owner), row.value != nullptr) << row.name;
    EXPECT_EQ(get_attribute(list, row.name, row.owner), row.value ? row.value : "") << row.name;
  }
  // An import that erases and inserts by another spelling keeps one copy, the stored spelling the new one's.
  EXPECT_TRUE(list.eraseAttribute("$$INTERNAL___BLKDATE", 1));
  list.insertAttribute(CAttribute("$$INTERNAL___BLKDATE", "2", 1, 0, false, 0));
  list.insertAttribute(CAttribute("$$Internal___BlkDate", "3", 1, 0, false, 0));
  // What remains is the one BlkDate attribute and PINTYPE.
  EXPECT_EQ(list.size(), 2u);
  EXPECT_EQ(get_internal_attribute(list, "$$internal___blkdate"), "3");
}

TEST(EdifAttributes, AppendAddsDisplaysAndInsertReplacesThemAll) {
  CAttributes list;
  list.appendAttribute(CAttribute("Value", "10k", 3, 0, true, 1));
  // The name matches apart from its case and the owner is the same, so this becomes the second
  // display of the first attribute.
  list.appendAttribute(CAttribute("VALUE", "10k", 3, 0, true, 3));
  list.appendAttribute(CAttribute("Value", "x", 5, 0, true, 2));  // another owner: a new attribute
  ASSERT_EQ(list.size(), 2u);
  CAttribute* value = list.getAttribute("value", 3);
  ASSERT_EQ(value->GetDisplayCount(), 2u);
  // Display 0 is the one the attribute was created with, and further ones count from 1.
  EXPECT_EQ(value->GetVisibility(1), 3);
  value->SetVisibility(1, 0);
  EXPECT_EQ(value->GetVisibility(1), 0);
  const CAttributes copy = list;  // a copy holds further displays of its own
  // Changes the original after the copy was made. The copy must still show the 0 set before, not
  // this 2.
  value->SetVisibility(1, 2);
  EXPECT_EQ(copy.getAttribute("Value", 3)->GetVisibility(1), 0);
  EXPECT_EQ(copy.getAttribute("Value", 3)->GetValue(1), "10k");
  // The attribute of owner 5 has a single display, so index 1 is already out of range.
  EXPECT_THROW(copy.getAttribute("Value", 5)->GetValue(1), std::out_of_range);
  list.insertAttribute(CAttribute("Value", "22k", 3, 0, true, 1));
  // The insert dropped the second display together with the old value, where an append would have
  // added a third.
  EXPECT_EQ(list.getAttribute("Value", 3)->GetDisplayCount(), 1u);
  EXPECT_EQ(list.getAttribute("Value", 3)->GetValue(), "22k");
  EXPECT_EQ(list.begin()->GetName(), "Value");  // replaced in place
}

TEST(EdifAttributes, ALongListFindsReplacesAndErasesAsAShortOneDoes) {
  // Long enough to be found through its index; names differ in case from the look-ups.
  CAttributes list;
  // The owner follows from the number: Pin7 belongs to 1, Pin8 to 2 and Pin3 to 0. The look-ups
  // below have to pass the matching remainder.
  for (int i = 0; i < 40; ++i)
    list.insertAttribute(CAttribute("Pin" + std::to_string(i), std::to_string(i), i % 3, 0, false, 0));
  ASSERT_EQ(list.size(), 40u);
  EXPECT_EQ(get_attribute(list, "PIN7", 1), "7");
  EXPECT_FALSE(list.existAttribute("pin7", 2));  // the name under another owner
  // The numbers end at 39. Owner 1 is what Pin40 would have had, so it is the name that is missing
  // here, not the owner.
  EXPECT_EQ(list.find_attribute("pin40", 1), list.endAttributes());

  list.insertAttribute(CAttribute("PIN7", "seven", 1, 0, false, 0));  // replaced in its place
  list.appendAttribute(CAttribute("pin8", "eight", 2, 0, false, 1));  // a further display
  EXPECT_EQ(list.size(), 40u);
  // Reads by position to show that the replaced attribute still stands eighth and was not moved to
  // the end.
  EXPECT_EQ(std::next(list.begin(), 7)->GetValue(), "seven");
  EXPECT_EQ(list.getAttribute("Pin8", 2)->GetDisplayCount(), 2u);

  // After an erase the attributes behind it are found at their new places.
  EXPECT_TRUE(list.eraseAttribute("pin3", 0));
  EXPECT_FALSE(list.eraseAttribute("pin3", 0));
  // The copy goes through the same checks, because its look-ups must work on its own list.
  const CAttributes copy = list;
  const CAttributes& original = list;
  for (const CAttributes* each : {&original, &copy}) {
    EXPECT_EQ(each->size(), 39u);
    EXPECT_FALSE(each->existAttribute("Pin3", 0));
    for (int i : {0, 4, 20, 39})
      EXPECT_EQ(each->find_attribute("PIN" + std::to_string(i), i % 3)->GetValue(), std::to_string(i)) << i;
  }
  // Erased down to a short list, and grown again past the index's threshold.
  for (int i = 10; i < 40; ++i) list.eraseAttribute("pin" + std::to_string(i), i % 3);
  // Left are Pin0 to Pin9 without Pin3, which makes nine. The ten appended next bring the list to
  // 19.
  EXPECT_EQ(get_attribute(list, "PIN9", 0), "9");
  for (int i = 10; i < 20; ++i) list.appendAttribute(CAttribute("Pin" + std::to_string(i), "again", i % 3, 0, false, 0));
  EXPECT_EQ(get_attribute(list, "pin19", 1), "again");
  EXPECT_EQ(list.size(), 19u);
}

// --- Containers

TEST(EdifItemsContainer, TakeoverWithAGivenIdATakenIdAndAfterPreservingARange) {
  CSymbol s("s");
  EXPECT_EQ(s.takeoverItem(CreateRect({}), 5)->GetId(), 5);
  // With an id as second argument a clash is answered by null, while the one-argument form throws.
  EXPECT_EQ(s.takeoverItem(CreateRect({}), 5), nullptr);  // taken
  EXPECT_EQ(s.takeoverItem(CreateRect({}), kNoItem)->GetId(), 6);
  s.preserveIdRange(20);
  // Ids up to 20 are set aside, although only 5 and 6 are held, so the next one is 21.
  EXPECT_EQ(s.takeoverItem(CreateRect({}), kNoItem)->GetId(), 21);
  EXPECT_EQ(s.takeoverItem(CreateRect({}), 12)->GetId(), 12);  // a preserved id, given
  // Taking an item under the lower id 12 does not move the count back: 21 was the last id handed
  // out, so 22 follows.
  EXPECT_EQ(s.takeoverItem(CreateRect({}), kNoItem)->GetId(), 22);
  // Ids 1 and 13 are preserved but no item has them, and 23 lies past the last one used. A look-up
  // gives null for these just as for kNoItem and a negative number.
  for (HITEM unknown : {kNoItem, 1, 13, 23, -4}) EXPECT_EQ(s.getItem(unknown), nullptr) << unknown;
  EXPECT_EQ(s.getItem(12)->GetId(), 12);
}

TEST(EdifView, SymbolsAndPortsFoundIgnoringCase) {
  CView view;
  CSymbol& s = view.insertSymbol(std::make_shared<CSymbol>("Nand2"));
  s.takeoverItem(CreatePort("In1"), kNoItem);
  EXPECT_EQ(view.getSymbol("NAND2"), &s);
  // The whole name has to match; a beginning of it is not enough.
  EXPECT_EQ(view.getSymbol("nand"), nullptr);
  // Nothing was added to the view's own list of port names, so the port is found through the items
  // of its symbol.
  ASSERT_NE(view.getPort("in1"), nullptr);
  EXPECT_EQ(view.getPort("in1")->GetName(), "In1");
  EXPECT_EQ(view.getPort("in2"), nullptr);
}

}  // namespace
}  // namespace edif
