// The page exporter: symbol references of instances, instance and connector
// pins, joints, segments and labels of nets, and what is taken over from the
// sheets being overwritten.
#include "translate/page_exporter.h"

#include <gtest/gtest.h>

#include "sheet_fixture.h"
#include "sk/tables.h"

namespace {

using cpp::CPoint;
using sheet_fixture::Sheet;

// Sizes in the tests are written as multiples of this, so 20 * U is 5080 editor units and must
// come out as 20 in the exported sheet.
constexpr int U = 254;  // editor units per file unit

// A page of 100 x 100 file units; the fixture's symbol "res" gets an outline.
struct Page : Sheet {
  // The base constructor has already run, so page and symbol point to real objects here. The
  // height of 100 matters to the expected values: file y runs against sheet y, so a point at sheet
  // y 30 * U is expected at 100 - 30 = 70.
  Page() {
    page->SetPageSize(cpp::CBox(0, 0, 100 * U, 100 * U));
    symbol->OutlineSet(cpp::CBox(0, 0, 10 * U, 20 * U));
  }

  // An element with one instance pin per port of its symbol.
  edif::CElem& AddElement(const CPoint& origin, const edif::CSymbol& of, const std::string& library = "lib") {
    // Built from the symbol itself, unlike AddElem of the fixture, which only names the symbol and
    // leaves the element without pins.
    auto elem = std::make_unique<edif::CElem>(of);
    elem->SetLibrary(library);
    elem->SetCell(of.NameGet());
    elem->SetView("symbol");
    elem->SetSymbolName(of.NameGet());
    elem->SetOrigin(origin);
    // The page owns the element after the move; the reference stays usable for setting angle, name
    // or attributes before the export.
    return static_cast<edif::CElem&>(*page->takeoverItem(std::move(elem), edif::kNoItem));
  }

  // Runs the whole chain for the one page: netlists from the document, ids from document and
  // reference, an index over the reference, then the exporter. These helpers are locals that work
  // on the caller's reference, so the reference has to live until the call returns.
  std::shared_ptr<sk::CPage> Export(const sk::CDoc& reference, int sheetNumber = 1) {
    sk::CNetlistGenerator netlists(document);
    sk::CIdTrans ids(document, reference, netlists, false);
    const sk::CReferenceIndex index(reference);
    auto exported = std::make_shared<sk::CPage>();
    // Has to be set before the exporter runs: the number reaches it only through this page, and it
    // selects which reserved sheet of the reference is consulted.
    exported->SetSheetNumber(sheetNumber);
    sk::CPageExporter(index, *library, *page, netlists.GetNetlist(*page), ids, caseKept, true, false, *exported,
                      view->GetName(), U)
        .Export(false);
    return exported;
  }
  // The empty reference document is a temporary that lasts until the inner call has returned,
  // which is long enough for the helpers built on it.
  std::shared_ptr<sk::CPage> Export() { return Export(sk::CDoc()); }

  // No test here fills it, and the expected net labels are in upper case, as when the net "n" is
  // labelled "N".
  sk::CaseKeptNames caseKept;
};

// Keeps the order of the list, so comparing the result with a vector checks order and count as
// well as the texts.
std::vector<std::string> Texts(const sk::AttributeList& attributes) {
  std::vector<std::string> texts;
  for (const auto& attribute : attributes) texts.push_back(attribute->GetLine()->text);
  return texts;
}

// The net with a joint at (x, y) of the sheet; nets come in connectivity order.
const sk::CNet& NetAt(const sk::CPage& page, int x, int y) {
  // x and y are file units with y already turned over: the net drawn from sheet point (0, 0) is
  // found at (0, 100). The first net with a matching joint wins.
  for (const auto& net : page.GetNets())
    for (const auto& joint : net->GetJoints())
      if (joint->x == x && joint->y == y) return *net;
  // A reference cannot say "not found", and googletest reports the exception as a failure of the
  // running test.
  throw std::runtime_error("no net at the point");
}

// Such an attribute is expected in the sheet as NAME=value with the name in upper case: ("w", "1")
// comes out as "W=1".
edif::CAttribute Format(const std::string& name, const std::string& value) {
  return edif::CAttribute(name, value, edif::CAttribute::kOwnerFormat, 0, false, 0);
}

// --- Symbol references

struct ReferenceRow {
  // Used as the last part of the test name, so it must be unique within its table and hold only
  // letters, digits or underscores.
  const char* name;
  std::string libraryAlias;   // of the page's library "lib"
  // The library as the element spells it, which may differ in case from the page's library or be
  // its alias.
  std::string elementLibrary;
  std::string libraryPath;    // of the symbol
  std::string symbolName;
  std::string reference;
  // Taken from an index in the symbol name, as 2 from "res[2]"; a name without an index gives 1.
  int number;
};

class InstanceSymbolReference : public ::testing::TestWithParam<ReferenceRow> {};

// Builds its own document instead of using Page, since the library alias and the symbol name
// change from row to row.
TEST_P(InstanceSymbolReference, NamesTheSymbolAsThePageSeesIt) {
  const ReferenceRow& row = GetParam();
  edif::CEdifDocument document;
  for (const char* name : {"lib", "ext", "work"}) {
    // All three libraries hold a symbol of the same name, so only the library part of the
    // reference can tell them apart. Just "lib" takes the alias of the row; the other two use
    // their own name as alias.
    edif::CLibrary& library = document.insertLib(
        std::make_shared<edif::CLibrary>(name, std::string(name) == "lib" ? row.libraryAlias : name));
    edif::CSymbol& symbol = library.insertCell(std::make_shared<edif::CCell>(row.symbolName))
                                .insertView(std::make_shared<edif::CView>("symbol"))
                                .insertSymbol(std::make_shared<edif::CSymbol>(row.symbolName));
    symbol.SetLibraryPath(row.libraryPath);
  }
  edif::CLibrary& library = *document.getLib("lib");
  edif::CView& view = library.insertCell(std::make_shared<edif::CCell>("top"))
                          .insertView(std::make_shared<edif::CView>("sch"));
  view.SetDiagram(std::make_shared<edif::CDiagram>());
  edif::CPage& page = view.GetDiagram()->push_back_page(std::make_shared<edif::CPage>("1"));
  // No instance name is set on this element, which is why its refdes is expected as a lone
  // apostrophe.
  auto elem = std::make_unique<edif::CElem>();
  elem->SetLibrary(row.elementLibrary);
  elem->SetCell(row.symbolName);
  elem->SetView("symbol");
  elem->SetSymbolName(row.symbolName);
  page.takeoverItem(std::move(elem), edif::kNoItem);

  sk::CNetlistGenerator netlists(document);
  const sk::CDoc reference;
  sk::CIdTrans ids(document, reference, netlists, false);
  const sk::CReferenceIndex index(reference);
  sk::CPage exported;
  // The last argument is 0 where Page passes U; this test checks names and numbers but no
  // coordinates.
  sk::CPageExporter(index, library, page, netlists.GetNetlist(page), ids, {}, true, false, exported, "top", 0)
      .Export(false);
  // An assertion that ends the test, because the next line reads element 0.
  ASSERT_EQ(exported.GetInstances().size(), 1u);
  const sk::I_line& line = *exported.GetInstances()[0]->GetLine();
  EXPECT_EQ(line.GetSymbolName(), row.reference);
  EXPECT_EQ(line.symbolNumber, row.number);
  EXPECT_EQ(line.refdes, "'");
}

// The prefix is dropped when the element's library is the page's own, compared without case by
// name or alias. With the alias "work", an element of "WORK" gives plain "res" although another
// library is really called "work". A library path overrides this: "parts" gives "parts:res" even
// inside "lib". For "res[2]" in "ext" the index moves out of the name, leaving "ext:res" and
// number 2.
const ReferenceRow kReferences[] = {
    {"PageLibrary", "lib", "lib", "", "res", "res", 1},
    {"PageLibraryInOtherCase", "lib", "LIB", "", "res", "res", 1},
    {"PageLibraryByItsAlias", "work", "WORK", "", "res", "res", 1},
    {"OtherLibrary", "lib", "ext", "", "res", "ext:res", 1},
    {"NoLibraryName", "lib", "", "", "res", "res", 1},
    {"LibraryPathEvenInThePageLibrary", "lib", "lib", "parts", "res", "parts:res", 1},
    {"IndexedSymbolName", "lib", "ext", "", "res[2]", "ext:res", 2},
};

INSTANTIATE_TEST_SUITE_P(Rows, InstanceSymbolReference, ::testing::ValuesIn(kReferences),
                         [](const ::testing::TestParamInfo<ReferenceRow>& info) { return info.param.name; });

// --- Where an instance stands

struct PlacementRow {
  const char* name;
  int angle;
  bool mirrored;
  std::string libraryPath;
  // Expected position in file units, y turned over, and the orientation code of the instance.
  int x, y, orientation;
};

class InstancePlacement : public ::testing::TestWithParam<PlacementRow> {};

// The symbol "res" spans 10 x 20 units; its element stands at (20, 30). The
// instance stands at the upper left corner of the box as mirrored (first)
// and turned, unless the symbol comes from a library path.
TEST_P(InstancePlacement, AtTheTurnedBoxCorner) {
  // One row is one export of a single element; the fixture's symbol is changed through the row's
  // library path, so each run needs a fresh Page.
  const PlacementRow& row = GetParam();
  Page sheet;
  sheet.symbol->SetLibraryPath(row.libraryPath);
  edif::CElem& elem = sheet.AddElement({20 * U, 30 * U}, *sheet.symbol);
  elem.SetAngle(row.angle);
  elem.SetMirrorY(row.mirrored);

  const auto page = sheet.Export();
  const sk::I_line& line = *page->GetInstances().at(0)->GetLine();
  EXPECT_EQ(line.x, row.x);
  EXPECT_EQ(line.y, row.y);
  EXPECT_EQ(line.orientation, row.orientation);
}

// The results follow the symbol's corner (0, 20) while the turned box keeps its upper left at the
// element's origin. Upright, the corner is at sheet (20, 50), so file (20, 50). A half turn moves
// it to sheet (30, 30), file (30, 70). Mirrored and turned by 90, the box is 20 wide and 10 high
// and the corner lands at sheet (20, 40), file (20, 60). With a library path the origin (20, 30)
// itself becomes (20, 70). Mirroring adds 4 to the orientation: 3 becomes 7.
const PlacementRow kPlacements[] = {
    {"Upright", 0, false, "", 20, 50, 0},
    {"Mirrored", 0, true, "", 30, 50, 4},
    {"QuarterTurn", 90, false, "", 20, 70, 3},
    {"HalfTurn", 180, false, "", 30, 70, 2},
    {"MirroredThenTurned", 90, true, "", 20, 60, 7},
    {"LibraryPathTakesTheOriginAsItIs", 90, true, "parts", 20, 70, 7},
};

INSTANTIATE_TEST_SUITE_P(Rows, InstancePlacement, ::testing::ValuesIn(kPlacements),
                         [](const ::testing::TestParamInfo<PlacementRow>& info) { return info.param.name; });

// --- Pins of instances and connectors

TEST(InstancePins, ConnectedBeforeUnconnectedMatchedWithoutCase) {
  Page sheet;
  // With the element at (10, 10) units the ports lie at y 10, 12 and 14, so the wire along y 12
  // meets B and leaves A and C free.
  edif::CSymbol& gate = sheet.AddSymbol("gate", {{"A", {0, 0}}, {"B", {0, 2 * U}}, {"C", {0, 4 * U}}});
  gate.OutlineSet(cpp::CBox(0, 0, 4 * U, 4 * U));
  // Made by hand rather than with AddElement so that the pin can be called "b" while the symbol's
  // port is "B".
  auto elem = std::make_unique<edif::CElem>();
  elem->SetLibrary("lib");
  elem->SetCell("gate");
  elem->SetView("symbol");
  elem->SetSymbolName("gate");
  elem->SetOrigin({10 * U, 10 * U});
  elem->AddPortInstance("A");
  elem->AddPortInstance("b").GetAttributes().insertAttribute(Format("X", "1"));
  elem->AddPortInstance("C");
  sheet.page->takeoverItem(std::move(elem), edif::kNoItem);
  sheet.AddNet("N", {{{{0, 12 * U}, {10 * U, 12 * U}}}});

  const auto page = sheet.Export();
  const sk::CInstance& instance = *page->GetInstances().at(0);
  ASSERT_EQ(instance.GetConnectedPins().size(), 1u);
  const sk::C_line& connected = *instance.GetConnectedPins()[0]->GetLine();
  EXPECT_EQ(connected.netId, page->GetNets().at(0)->GetLine()->netId);
  // Joints are numbered from 1 along the wire: (0, 12) is joint 1 and the end at the pin, (10,
  // 12), is joint 2.
  EXPECT_EQ(connected.jointId, 2);
  EXPECT_EQ(Texts(instance.GetConnectedPins()[0]->GetAttributes()), std::vector<std::string>{"X=1"});
  // The unconnected pins are told from the connected one by their ids; that there are two of them
  // accounts for A and C.
  std::vector<int> unconnected;
  for (const auto& pin : instance.GetUnconnectedPins()) unconnected.push_back(pin->GetLine()->pinId);
  EXPECT_EQ(unconnected.size(), 2u);
  EXPECT_NE(unconnected.at(0), connected.pinId);
  EXPECT_NE(unconnected.at(1), connected.pinId);
}

TEST(InstancePins, GeneratedElementsCarryTheirSymbolsPinNumbers) {
  Page sheet;
  auto port = sheet.symbol->getItem(1);
  // Only one of the two ports gets a number, so both cases are seen in one export.
  port->GetAttributes().insertAttribute(Format("#", "7"));
  edif::CElem& elem = sheet.AddElement({0, 0}, *sheet.symbol);
  // This attribute marks the element as generated; the pin numbers are expected because of it.
  elem.GetAttributes().insertAttribute(edif::CAttribute("PFD_GENERATED", "1", 0, 0, false, 0));
  const auto page = sheet.Export();
  const auto& pins = page->GetInstances().at(0)->GetUnconnectedPins();
  ASSERT_EQ(pins.size(), 2u);
  EXPECT_EQ(Texts(pins[0]->GetAttributes()), std::vector<std::string>{"#=7"});
  // A port without a number still yields the attribute, with nothing after the equals sign.
  EXPECT_EQ(Texts(pins[1]->GetAttributes()), std::vector<std::string>{"#="});
}

TEST(InstanceLabel, TheLabelTextThatNamesTheInstance) {
  Page sheet;
  edif::CElem& elem = sheet.AddElement({0, 0}, *sheet.symbol);
  // The name and the label text differ in case, bracket style and the leading tilde, and still
  // have to be recognised as the same: "A(1)" and "~a<1>".
  elem.SetInstanceName("A(1)");
  // "REFDES" comes first on purpose of the check: an exporter that took the first text owned by
  // the element would fail.
  for (const char* string : {"REFDES", "~a<1>"}) {
    auto text = edif::CreateText(string, {2 * U, 3 * U});
    text->SetType(edif::IText::kProperty);
    // The owner id ties the free text on the page to this element, so the element must already be
    // on the page and have its id.
    text->SetOwnerId(elem.GetId());
    sheet.page->takeoverItem(std::move(text), edif::kNoItem);
  }
  const auto page = sheet.Export();
  const sk::CLabel* label = page->GetInstances().at(0)->GetLabel();
  ASSERT_NE(label, nullptr);
  // The tilde is taken off the text and shows up as label sense 1, while case and angle brackets
  // stay as typed. The place is that of the text, (2, 3), turned over to (2, 100 - 3).
  EXPECT_EQ(label->GetLine()->text, "a<1>");
  EXPECT_EQ(label->GetLine()->labelSense, 1);
  EXPECT_EQ(label->GetLine()->x, 2);
  EXPECT_EQ(label->GetLine()->y, 97);
}

TEST(ConnectorPins, OneUnconnectedPinOffTheWireOneConnectedAtItsJointOnIt) {
  Page sheet;
  // The wire's second point is the origin of the first connector, hence joint 2 below; the second
  // connector touches no wire.
  sheet.AddNet("N", {{{{10 * U, 10 * U}, {20 * U, 10 * U}}}});
  sheet.AddConnector({20 * U, 10 * U});
  sheet.AddConnector({50 * U, 50 * U});
  const auto page = sheet.Export();
  ASSERT_EQ(page->GetInstances().size(), 2u);
  // The two instances are expected in the order in which the connectors were added.
  const sk::CInstance& on = *page->GetInstances()[0];
  EXPECT_EQ(on.GetLine()->GetSymbolName(), "builtin:BI");
  ASSERT_EQ(on.GetConnectedPins().size(), 1u);
  EXPECT_TRUE(on.GetUnconnectedPins().empty());
  const sk::C_line& pin = *on.GetConnectedPins()[0]->GetLine();
  EXPECT_EQ(pin.netId, page->GetNets().at(0)->GetLine()->netId);
  EXPECT_EQ(pin.jointId, 2);
  EXPECT_EQ(pin.pinId, 1);
  const sk::CInstance& off = *page->GetInstances()[1];
  EXPECT_TRUE(off.GetConnectedPins().empty());
  ASSERT_EQ(off.GetUnconnectedPins().size(), 1u);
  EXPECT_EQ(off.GetUnconnectedPins()[0]->GetLine()->pinId, 1);
}

// --- Joints

struct JointRow {
  const char* name;
  // How many wire ends meet at the joint.
  int uses;
  bool pin;
  int plain;
  int bus;
};

class JointTypes : public ::testing::TestWithParam<JointRow> {};

// The first argument of JointType selects the bus numbering, so one row covers both variants.
TEST_P(JointTypes, ByTheWireEndsThatMeet) {
  EXPECT_EQ(sk::JointType(false, GetParam().uses, GetParam().pin), GetParam().plain);
  EXPECT_EQ(sk::JointType(true, GetParam().uses, GetParam().pin), GetParam().bus);
}

// In each row the bus type is the plain type plus 6. The pin changes the result for a lone end, 2
// instead of 1, but not where two ends meet, which is 3 either way.
const JointRow kJoints[] = {
    {"LoneEndAtAPin", 1, true, 2, 8},   {"FreeEnd", 1, false, 1, 7},   {"TwoEnds", 2, false, 3, 9},
    {"TwoEndsAtAPin", 2, true, 3, 9},   {"ThreeEnds", 3, false, 5, 11}, {"FourEnds", 4, false, 0, 6},
};

INSTANTIATE_TEST_SUITE_P(Rows, JointTypes, ::testing::ValuesIn(kJoints),
                         [](const ::testing::TestParamInfo<JointRow>& info) { return info.param.name; });

TEST(JointTypes, MoreThanFourEndsAreNoJoint) {
  for (bool bus : {false, true}) {
    // Caught by hand instead of with EXPECT_THROW so that the message can be compared, including
    // its trailing newline.
    try {
      sk::JointType(bus, 5, false);
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "unknown joint type\n");
    }
  }
}

// --- Segments and labels

TEST(NetSegments, ACommaNameIsWrittenAsABus) {
  Page sheet;
  // The net is added without the bus flag, so the comma in the name alone decides that its segment
  // is a bus segment.
  sheet.AddNet("a,b", {{{{0, 0}, {10 * U, 0}}}});
  const auto page = sheet.Export();
  const sk::CNet& net = *page->GetNets().at(0);
  EXPECT_EQ(net.GetBusSegments().size(), 1u);
  EXPECT_TRUE(net.GetNetSegments().empty());
  EXPECT_EQ(net.GetBusSegments()[0]->GetLabel()->GetLine()->text, "A,B");
}

TEST(NetSegments, InternalNamesGoUnlabelledOthersGetAHiddenLabelAtTheFirstJoint) {
  Page sheet;
  sheet.AddNet("$1N5", {{{{0, 0}, {10 * U, 0}}}});
  sheet.AddNet("~clk", {{{{20 * U, 30 * U}, {30 * U, 30 * U}}}});
  const auto page = sheet.Export();
  // The nets are looked up by a joint, because their order in the page is not the order of adding.
  // Sheet (0, 0) is (0, 100) in the file and (20, 30) is (20, 70).
  EXPECT_EQ(NetAt(*page, 0, 100).GetNetSegments().at(0)->GetLabel(), nullptr);
  const sk::L_line& label = *NetAt(*page, 20, 70).GetNetSegments().at(0)->GetLabel()->GetLine();
  EXPECT_EQ(label.text, "CLK");
  EXPECT_EQ(label.labelSense, 1);
  EXPECT_EQ(label.textVisibility, 0);
  EXPECT_EQ(label.textSize, 5);
  EXPECT_EQ(label.x, 20);
  EXPECT_EQ(label.y, 70);
}

TEST(NetSegments, EveryPieceCarriesTheLabelAndTheAttributesOnItsLastSegment) {
  // Three subnets that touch end to end, so they come out as one net. The first has a bend and
  // gives two segments, the others one each, four in all. Segment 0 is not the last of its piece
  // and stays bare; segments 1, 2 and 3 each end a piece and carry label and attribute.
  Page sheet;
  edif::CNet& net = sheet.AddNet("n", {{{{0, 0}, {10 * U, 0}, {10 * U, 10 * U}}},
                                       {{{10 * U, 10 * U}, {20 * U, 10 * U}}},
                                       {{{20 * U, 10 * U}, {20 * U, 0}}}});
  net.GetAttributes().insertAttribute(Format("w", "1"));
  const auto page = sheet.Export();
  ASSERT_EQ(page->GetNets().size(), 1u);
  const sk::SegmentList& segments = page->GetNets()[0]->GetNetSegments();
  ASSERT_EQ(segments.size(), 4u);
  EXPECT_EQ(segments[0]->GetLabel(), nullptr);
  EXPECT_TRUE(segments[0]->GetAttributes().empty());
  for (std::size_t i = 1; i < segments.size(); ++i) {
    EXPECT_EQ(segments[i]->GetLabel()->GetLine()->text, "N") << i;
    EXPECT_EQ(Texts(segments[i]->GetAttributes()), std::vector<std::string>{"W=1"}) << i;
  }
}

TEST(NetSegments, ASubnetLabelNamesAndPlacesTheLabel) {
  Page sheet;
  auto text = edif::CreateText("d(3)", {5 * U, 2 * U});
  // The text goes on the page first because the subnet refers to its label by item id.
  const edif::HITEM id = sheet.page->takeoverItem(std::move(text), edif::kNoItem)->GetId();
  edif::CNet& net = sheet.AddNet("x", {{{{0, 0}, {10 * U, 0}}}}, true);
  (*net.beginSubNets())->SetLabel(id);
  net.SetGlobal(true);
  const auto page = sheet.Export();
  const sk::CNet& exported = *page->GetNets().at(0);
  // Both ends are free and the net is a bus, so the joint type is 7.
  for (const auto& joint : exported.GetJoints()) EXPECT_EQ(joint->jointType, 7);
  const sk::L_line& label = *exported.GetBusSegments().at(0)->GetLabel()->GetLine();
  // The label text replaces the net's own name "x"; round brackets become square ones and the case
  // is raised. The position is the text's, (5, 2), with y turned over to 98.
  EXPECT_EQ(label.text, "D[3]");
  EXPECT_EQ(label.x, 5);
  EXPECT_EQ(label.y, 98);
  EXPECT_EQ(label.scope, 1);
}

// --- What the old sheets hand on

TEST(MergeAttributes, UserAttributesOnlyAndTheNewValueWins) {
  auto attribute = [](const std::string& text) {
    return std::make_shared<sk::CAttribute>(std::make_shared<sk::A_line>(0, 0, 10, 0, 1, 0, text));
  };
  // Names are compared without case. "VALUE=old" yields to the target's "value=new", and "user=2"
  // is dropped since "USER=1" was taken before it. The "PFD_X", "#", "PINTYPE" and "DIFF_PAIR"
  // entries are not treated as user attributes and stay behind.
  sk::AttributeList reference;
  for (const char* text : {"USER=1", "VALUE=old", "PFD_X=1", "#=3", "PINTYPE=IN", "DIFF_PAIR=P", "user=2"})
    reference.push_back(attribute(text));
  sk::AttributeList target = {attribute("value=new")};
  sk::MergeAttributes(reference, target);
  EXPECT_EQ(Texts(target), (std::vector<std::string>{"value=new", "USER=1"}));
  // Compares pointers: changing the merged attribute later would change the reference as well.
  EXPECT_EQ(target[1], reference[0]);  // shared, not copied
}

// A reference of the diagram "SCH" (the fixture's, in other case): a page that is no reserved sheet, then a
// reserved one whose net 7 is labelled "CLK" with the given scope (after an
// unlabelled segment when asked) and whose instance of "lib:res" carries user
// attributes.
struct Reference {
  explicit Reference(int scope, bool unlabelledFirst = false) {
    auto diagram = std::make_shared<sk::CDiagram>("SCH");
    auto plain = std::make_shared<sk::CPage>();
    plain->SetSheetNumber(1);
    // Comes first in the diagram so that position, sheet number and rank among reserved sheets all
    // differ: the reserved sheet is second, has number 2, but ranks first.
    diagram->AddPage(plain);
    auto reserved = std::make_shared<sk::CPage>();
    reserved->SetSheetNumber(2);
    reserved->AddAttribute(
        std::make_shared<sk::CAttribute>(std::make_shared<sk::U_line>(0, 0, 10, 0, 1, 0, "PFD_RESERVED_SHEET=1")));
    // Names the symbol with its library, whereas the export writes plain "res" for a symbol of the
    // page's own library; the two still have to be matched.
    auto instance = std::make_shared<sk::CInstance>(std::make_shared<sk::I_line>(9, "lib:res", 1, 0, 0, 0, 1.0f, "'"));
    instance->AddAttribute(Item("OLD=1"));
    auto pin = std::make_shared<sk::CUnconnectedPin>(std::make_shared<sk::X_line>(1, "0"));
    pin->AddAttribute(Item("PINNOTE=2"));
    instance->AddUnconnectedPin(pin);
    reserved->AddInstance(instance);
    auto net = std::make_shared<sk::CNet>(std::make_shared<sk::N_line>(7));
    // Puts the labelled segment second in the net, so that looking at the first segment alone
    // would miss the label.
    if (unlabelledFirst) net->AddSegment(std::make_shared<sk::CSegment>(std::make_shared<sk::S_line>(2, 3)));
    auto segment = std::make_shared<sk::CSegment>(std::make_shared<sk::S_line>(1, 2));
    segment->SetLabel(std::make_shared<sk::CLabel>(std::make_shared<sk::L_line>(0, 0, 5, 0, 1, scope, 0, 0, "CLK")));
    segment->AddAttribute(Item("SEGNOTE=3"));
    net->AddSegment(segment);
    reserved->AddNet(net);
    diagram->AddPage(reserved);
    doc.AddDiagram(diagram);
  }
  static std::shared_ptr<sk::CAttribute> Item(const std::string& text) {
    return std::make_shared<sk::CAttribute>(std::make_shared<sk::A_line>(0, 0, 10, 0, 1, 0, text));
  }
  sk::CDoc doc;
};

TEST(ReferenceSheets, InstancesPinsAndNetsKeepWhatTheUserAdded) {
  Page sheet;
  sheet.AddElement({0, 0}, *sheet.symbol);
  // Starts at x 50, clear of the element at the origin, so both pins of "res" stay unconnected.
  // The net finds its counterpart through the label "CLK" and takes over id 7 in place of a new
  // one.
  sheet.AddNet("CLK", {{{{50 * U, 0}, {60 * U, 0}}}});
  const Reference reference(0);
  const auto page = sheet.Export(reference.doc);
  const sk::CInstance& instance = *page->GetInstances().at(0);
  EXPECT_EQ(Texts(instance.GetAttributes()), std::vector<std::string>{"OLD=1"});
  // The pin is searched by id, so its position in the list does not matter; if pin 1 is missing
  // the flag stays false and the test fails.
  bool pinNote = false;
  for (const auto& pin : instance.GetUnconnectedPins())
    if (pin->GetLine()->pinId == 1) pinNote = Texts(pin->GetAttributes()) == std::vector<std::string>{"PINNOTE=2"};
  EXPECT_TRUE(pinNote);
  const sk::CNet& net = *page->GetNets().at(0);
  EXPECT_EQ(net.GetLine()->netId, 7);
  EXPECT_EQ(Texts(net.GetNetSegments().at(0)->GetAttributes()), std::vector<std::string>{"SEGNOTE=3"});
}

struct ScopeRow {
  const char* name;
  // Without a matching reference label this decides the scope: 1 for a global net, 0 otherwise.
  bool global;
  int referenceScope;
  // Matched against the rank among the reserved sheets of the reference, not against their sheet
  // numbers.
  int sheetNumber;
  int scope;
  bool unlabelledFirst = false;
};

class ReferenceLabelScope : public ::testing::TestWithParam<ScopeRow> {};

TEST_P(ReferenceLabelScope, ComesFromTheReservedSheetOfTheSameOrder) {
  Page sheet;
  edif::CNet& net = sheet.AddNet("CLK", {{{{50 * U, 0}, {60 * U, 0}}}});
  net.SetGlobal(GetParam().global);
  const Reference reference(GetParam().referenceScope, GetParam().unlabelledFirst);
  const auto page = sheet.Export(reference.doc, GetParam().sheetNumber);
  EXPECT_EQ(page->GetNets().at(0)->GetNetSegments().at(0)->GetLabel()->GetLine()->scope, GetParam().scope);
}

// The reference's scope wins over the net's own: a global net with reference scope 0 is written
// with 0. For sheet number 2 there is no second reserved sheet, so the local net keeps 0 although
// the reference says 1.
const ScopeRow kScopes[] = {
    {"GlobalMadeLocal", true, 0, 1, 0},
    {"LocalMadeGlobal", false, 1, 1, 1},
    // The reserved sheet counts 1 among the reserved sheets, whatever its own number.
    {"NoReservedSheetOfTheSecondOrder", false, 1, 2, 0},
    // A net of several segments carries its label on the last one.
    {"LabelOnALaterSegment", false, 1, 1, 1, true},
    {"LabelOnALaterSegmentMadeLocal", true, 0, 1, 0, true},
};

INSTANTIATE_TEST_SUITE_P(Rows, ReferenceLabelScope, ::testing::ValuesIn(kScopes),
                         [](const ::testing::TestParamInfo<ScopeRow>& info) { return info.param.name; });

}  // namespace
