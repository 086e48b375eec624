// Pins exported as ports: P records, names and labels, attributes placed by
// the pin's texts, pin lines and pin names.
#include "translate/pins.h"

#include <gtest/gtest.h>

#include "app/export_config.h"
#include "edif/helpers.h"

namespace {

using cpp::CPoint;

// The export settings are shared by the whole test run. The destructor sets all three to false,
// also when an assertion ends the test early, so later tests do not inherit them. It writes fixed
// values and does not bring back earlier ones, so two of these objects must not overlap.
class Settings {
 public:
  Settings(bool caseSensitive, bool saveSymeditSymbol) {
    sk::CExportConfig::Instance().Set(caseSensitive, false, saveSymeditSymbol);
  }
  ~Settings() { sk::CExportConfig::Instance().Set(false, false, false); }
};

// Scale 1 leaves sizes alone, so what shows in the expected values is the change of sign in y: (4,
// 6) is exported as (4, -6).
const sk::CSymeditSymbolTranslator kTrans(1.0, 1.0);

// The symbol takes ownership, so the reference is good only while the symbol keeps the pin. Ids
// follow the order of adding: in a new symbol the third pin is item 3.
edif::CPort& AddPin(edif::CSymbol& symbol, const std::string& name, const CPoint& at, int angle, int length) {
  auto port = edif::CreatePort(name);
  port->SetConnection(at);
  port->SetAngle(angle);
  port->SetLength(length);
  return static_cast<edif::CPort&>(*symbol.takeoverItem(std::move(port), edif::kNoItem));
}

// The link is made from both sides: the text names the pin as its owner, and the pin lists the
// text. The pin must already be in the symbol, since its id is used, and the text's id is read
// after the symbol has taken it over.
edif::CText& AttachText(edif::CSymbol& symbol, edif::CPort& pin, const std::string& string, int type,
                        const CPoint& at) {
  auto text = edif::CreateText(string, at);
  text->SetType(static_cast<edif::IText::EType>(type));
  text->SetOwnerId(pin.GetId());
  auto& added = static_cast<edif::CText&>(*symbol.takeoverItem(std::move(text), edif::kNoItem));
  pin.AttachText(added.GetId());
  return added;
}

struct AlongCase {
  const char* name;
  int angle;
  CPoint expected;
};

class Along : public ::testing::TestWithParam<AlongCase> {};

TEST_P(Along, PointAtTheLengthInTheAngle) {
  EXPECT_EQ(sk::PointAlong({10, 20}, 5, GetParam().angle), GetParam().expected);
}

// The 45 degree row shows an angle off the axes treated like 0: (10, 20) moves by 5 to (15, 20).
const AlongCase kAlongCases[] = {
    {"Right", 0, {15, 20}}, {"Up", 90, {10, 25}}, {"Left", 180, {5, 20}}, {"Down", 270, {10, 15}}, {"Other", 45, {15, 20}},
};

INSTANTIATE_TEST_SUITE_P(Angles, Along, ::testing::ValuesIn(kAlongCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Pin A at (100, 0) runs left for 30, which as an absolute line is (70, 0) to (100, 0). Relative
// to the pin it is recorded twice, once to the left, (-30, 0), and once to the right, (30, 0). In
// these segments the point with the smaller x comes first. Pin B has length 0 and adds nothing to
// either set.
TEST(PinLines, RelativeAbsoluteAndNoneForLengthZero) {
  edif::CSymbol symbol;
  AddPin(symbol, "A", {100, 0}, 180, 30);
  AddPin(symbol, "B", {0, 50}, 90, 0);
  sk::SegmentSet relative, absolute;
  sk::CPinVisitor relativeVisitor(&relative, false), absoluteVisitor(&absolute, true);
  symbol.accept(relativeVisitor);
  symbol.accept(absoluteVisitor);
  EXPECT_EQ(relative, (sk::SegmentSet{{{-30, 0}, {0, 0}}, {{0, 0}, {30, 0}}}));
  EXPECT_EQ(absolute, (sk::SegmentSet{{{70, 0}, {100, 0}}}));
}

// When a name occurs twice, the map keeps the id of the pin added first. B is the third pin, hence
// the first id plus 2.
TEST(PinNames, FirstPinOfANameStays) {
  edif::CSymbol symbol;
  const edif::CPort& first = AddPin(symbol, "A", {0, 0}, 0, 10);
  AddPin(symbol, "A", {0, 10}, 0, 10);
  AddPin(symbol, "B", {0, 20}, 0, 10);
  std::map<std::string, edif::HITEM> pins;
  sk::CPortVisitor visitor(&pins);
  symbol.accept(visitor);
  EXPECT_EQ(pins, (std::map<std::string, edif::HITEM>{{"A", first.GetId()}, {"B", first.GetId() + 2}}));
}

struct ExportDocument {
  ExportDocument() : netlists(document) {}
  edif::CEdifDocument document;
  sk::CDoc reference;
  sk::CNetlistGenerator netlists;
};

TEST(PinLine, EndsSideAndIds) {
  edif::CEdifDocument document;
  edif::CSymbol& symbol = document.insertLib(std::make_shared<edif::CLibrary>("lib"))
                              .insertCell(std::make_shared<edif::CCell>("c"))
                              .insertView(std::make_shared<edif::CView>("symbol"))
                              .insertSymbol(std::make_shared<edif::CSymbol>("c"));
  AddPin(symbol, "X", {0, 0}, 0, 10);
  edif::CPort& pin = AddPin(symbol, "A", {100, 0}, 180, 30);
  pin.SetLabelSense(true);
  AddPin(symbol, "Z", {5, 5}, 90, 0);
  const sk::CDoc reference;
  const sk::CNetlistGenerator netlists(document);
  const sk::CIdTrans ids(document, reference, netlists, false);

  const sk::P_line line = sk::MakePinLine(pin, symbol, kTrans, ids, false);
  // The boundary end is the pin's connection (100, 0); the interior end lies 30 further along 180
  // degrees, at (70, 0). The pinId is 2 because X was added before A, and the final 1 comes from
  // SetLabelSense(true).
  EXPECT_EQ((std::vector<int>{line.pinId, line.boundaryX, line.boundaryY, line.interiorX, line.interiorY, line.pinSide,
                              line.pinType, line.labelSense}),
            (std::vector<int>{2, 100, 0, 70, 0, 3, 0, 1}));
  EXPECT_EQ(sk::MakePinLine(pin, symbol, kTrans, ids, true).pinId, pin.GetId());
  // Item 3 is Z, whose length 0 puts both ends on one point. The cast holds because the symbol
  // contains nothing but ports.
  const sk::P_line zero = sk::MakePinLine(static_cast<const edif::CPort&>(*symbol.getItem(3)), symbol, kTrans, ids, false);
  EXPECT_EQ(CPoint(zero.boundaryX, zero.boundaryY), CPoint(zero.interiorX, zero.interiorY));
  EXPECT_EQ(zero.pinSide, 0);
}

struct NameCase {
  const char* name;
  const char* pin;
  bool caseSensitive;
  bool saveSymedit;
  const char* exported;
};

class PinName : public ::testing::TestWithParam<NameCase> {};

TEST_P(PinName, BracketsAndCase) {
  // The object needs a name: an unnamed one would be destroyed at the end of this statement and
  // reset the settings before the export runs.
  const Settings settings(GetParam().caseSensitive, GetParam().saveSymedit);
  EXPECT_EQ(sk::ExportPinName(*edif::CreatePort(GetParam().pin)), GetParam().exported);
}

// Two rules act separately. Round and angle brackets turn square unless the third flag is set, and
// letters turn upper case unless case counts, so a(3) gives A[3] in the first row but A(3) in the
// third.
const NameCase kNameCases[] = {
    {"RoundBecomesSquare", "a(3)", false, false, "A[3]"},
    {"AngleBecomesSquare", "D<7:0>", false, false, "D[7:0]"},
    {"EditorFormKeepsBrackets", "a(3)", false, true, "A(3)"},
    {"CaseSensitive", "clk", true, false, "clk"},
};

INSTANTIATE_TEST_SUITE_P(Names, PinName, ::testing::ValuesIn(kNameCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The internal name "$1P2" yields a null label, so the pointer has to be tested before use. A
// leading "~" is dropped from the text and becomes labelSense 1. With null for the third argument
// the label sits at the pin's own point.
TEST(PinLabel, InternalNamesHaveNoneTildesNegate) {
  edif::CSymbol symbol;
  const edif::CPort& internal = AddPin(symbol, "$1P2", {0, 0}, 0, 10);
  EXPECT_EQ(sk::MakePinLabel(symbol, internal, nullptr, kTrans), nullptr);

  const edif::CPort& negated = AddPin(symbol, "~RESET", {4, 6}, 0, 10);
  std::shared_ptr<sk::CLabel> label = sk::MakePinLabel(symbol, negated, nullptr, kTrans);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetLine()->text, "RESET");
  EXPECT_EQ(label->GetLine()->labelSense, 1);
  EXPECT_EQ(label->GetLine()->textVisibility, 0);
  EXPECT_EQ(CPoint(label->GetLine()->x, label->GetLine()->y), CPoint(4, -6));
}

// A pin with the attributes "#" (hidden), "PFD_PINNUMBER", "PINTYPE" (owner
// 1: never exported) and "NOTE" (no text), exported as a port.
struct PortExport {
  explicit PortExport(bool pcb, const std::string& labelType = "") {
    symbol = &document.insertLib(std::make_shared<edif::CLibrary>("lib"))
                  .insertCell(std::make_shared<edif::CCell>("c"))
                  .insertView(std::make_shared<edif::CView>("symbol"))
                  .insertSymbol(std::make_shared<edif::CSymbol>("c"));
    symbol->SetPCB(pcb);
    pin = &AddPin(*symbol, "A", {0, 0}, 0, 20);
    pin->GetAttributes().insertAttribute(edif::CAttribute("#", "7", 2, 0, false, edif::CAttribute::kVisibilityNone));
    pin->GetAttributes().insertAttribute(
        edif::CAttribute("PFD_PINNUMBER", "7", 0, 0, false, edif::CAttribute::kVisibilityNone));
    pin->GetAttributes().insertAttribute(edif::CAttribute("PINTYPE", "IN", 1, 0, false, 0));
    pin->GetAttributes().insertAttribute(edif::CAttribute("NOTE", "n", 0, 0, true, edif::CAttribute::kVisibilityValue));
    // An empty string means no such attribute at all, not one with an empty value.
    if (!labelType.empty())
      pin->GetAttributes().insertAttribute(edif::CAttribute("PFD_LABELTYPE", labelType, 0, 0, false, 0));
    // This one text serves both "#" and "PFD_PINNUMBER"; which of them takes its position depends
    // on the PCB flag and on whether "PFD_PINNUMBER" is there.
    AttachText(*symbol, *pin, "PFD_PINNUMBER", edif::IText::kPinNumber, {8, 2});
    AttachText(*symbol, *pin, "A", edif::IText::kPinLabel, {25, 0});
  }

  std::unique_ptr<sk::CSymbol> Export(bool singleSymbol) {
    const sk::CDoc reference;
    const sk::CNetlistGenerator netlists(document);
    const sk::CIdTrans ids(document, reference, netlists, singleSymbol);
    // The pin lines have to be collected before the export: the visitor gets them so that a line
    // drawn over the pin's own line is not exported as a figure.
    sk::SegmentSet lines;
    sk::CPinVisitor pinLines(&lines, false);
    symbol->accept(pinLines);
    auto target = std::make_unique<sk::CSymbol>();
    const sk::CaseKeptNames caseKept;
    sk::CExportPortVisitor visitor(nullptr, nullptr, *symbol, kTrans, ids, lines, caseKept, *target, singleSymbol);
    symbol->accept(visitor);
    return target;
  }

  edif::CEdifDocument document;
  edif::CSymbol* symbol = nullptr;
  edif::CPort* pin = nullptr;
};

std::vector<std::string> Texts(const sk::CPort& port) {
  std::vector<std::string> texts;
  for (const auto& attribute : port.GetAttributes()) texts.push_back(attribute->GetLine()->text);
  return texts;
}

std::vector<int> Placement(const sk::CAttribute& attribute) {
  const sk::Attr& a = *attribute.GetLine();
  return {a.x, a.y, a.fontSize, a.visibility};
}

// The value "n" comes out as "N" because case does not count here. The text at (8, 2) places "#"
// at (8, -2) with size 12 and visibility 3, although the attribute was inserted with
// kVisibilityNone. An attribute that no text places gets the origin, size 10 and visibility 0.
TEST(PortExport, PcbPinNumberPlacedByItsTextAndShown) {
  PortExport pcb(true);
  const std::unique_ptr<sk::CSymbol> target = pcb.Export(false);
  ASSERT_EQ(target->GetPorts().size(), 1u);
  const sk::CPort& port = *target->GetPorts()[0];
  EXPECT_EQ(port.GetLine()->pinId, 1);
  EXPECT_EQ(Texts(port), (std::vector<std::string>{"#=7", "PFD_PINNUMBER=7", "NOTE=N"}));
  EXPECT_EQ(Placement(*port.GetAttributes()[0]), (std::vector<int>{8, -2, 12, 3}));
  EXPECT_EQ(Placement(*port.GetAttributes()[1]), (std::vector<int>{0, 0, 10, 0}));  // not placed on a PCB symbol
  EXPECT_EQ(Placement(*port.GetAttributes()[2]), (std::vector<int>{0, 0, 10, 0}));  // no text: hidden at the origin
  // Without "PFD_LABELTYPE" the pin's name is written all the same, at its label text.
  ASSERT_NE(port.GetLabel(), nullptr);
  EXPECT_EQ(port.GetLabel()->GetLine()->text, "A");
  EXPECT_EQ(CPoint(port.GetLabel()->GetLine()->x, port.GetLabel()->GetLine()->y), CPoint(25, 0));
  EXPECT_NE(port.GetGraphStyle(), nullptr);
}

// With the same pin but the PCB flag off, the number text places "PFD_PINNUMBER" and leaves "#" at
// the origin.
TEST(PortExport, OtherSymbolsPlaceThePinNumberAttribute) {
  PortExport board(false);
  const std::unique_ptr<sk::CSymbol> target = board.Export(false);
  const sk::CPort& port = *target->GetPorts()[0];
  EXPECT_EQ(Placement(*port.GetAttributes()[0]), (std::vector<int>{0, 0, 10, 0}));
  EXPECT_EQ(Placement(*port.GetAttributes()[1]), (std::vector<int>{8, -2, 12, 3}));
}

// A symbol as the import makes it: the pin number "#" with its text, no
// "PFD_PINNUMBER"; an internal pin name gets no label.
TEST(PortExport, ImportedPinNumberKeepsItsPlaceAndInternalNamesNoLabel) {
  PortExport imported(false);
  // The 0 is the owner number the attribute was inserted with.
  imported.pin->GetAttributes().eraseAttribute("PFD_PINNUMBER", 0);
  imported.pin->SetName("$1P3");
  const std::unique_ptr<sk::CSymbol> target = imported.Export(false);
  const sk::CPort& port = *target->GetPorts()[0];
  EXPECT_EQ(Texts(port), (std::vector<std::string>{"#=7", "NOTE=N"}));
  // Placed and sized by its text, and hidden as it was.
  EXPECT_EQ(Placement(*port.GetAttributes()[0]), (std::vector<int>{8, -2, 12, 0}));
  EXPECT_EQ(port.GetLabel(), nullptr);
}

// The value "NOTE" does not become the label's text, which is still the pin's name. The attribute
// itself is exported too, last because it was inserted last.
TEST(PortExport, LabelTypeAttributeGivesThePinItsLabel) {
  PortExport labelled(false, "NOTE");
  const std::unique_ptr<sk::CSymbol> target = labelled.Export(false);
  const sk::CPort& port = *target->GetPorts()[0];
  ASSERT_NE(port.GetLabel(), nullptr);
  EXPECT_EQ(port.GetLabel()->GetLine()->text, "A");
  EXPECT_EQ(CPoint(port.GetLabel()->GetLine()->x, port.GetLabel()->GetLine()->y), CPoint(25, 0));
  EXPECT_EQ(Texts(port), (std::vector<std::string>{"#=7", "PFD_PINNUMBER=7", "NOTE=N", "PFD_LABELTYPE=NOTE"}));
}

// The PCB flag is set as in the first PortExport test, yet "#" stays at the origin here, and pinId
// is the pin's item id in the symbol.
TEST(PortExport, SingleSymbolLabelsEveryPinAndKeepsHandles) {
  PortExport single(true);
  const std::unique_ptr<sk::CSymbol> target = single.Export(true);
  const sk::CPort& port = *target->GetPorts()[0];
  EXPECT_EQ(port.GetLine()->pinId, single.pin->GetId());
  ASSERT_NE(port.GetLabel(), nullptr);
  EXPECT_EQ(port.GetLabel()->GetLine()->text, "A");
  // Displays are placed by texts that carry their label; none here.
  EXPECT_EQ(Texts(port), (std::vector<std::string>{"#=7", "PFD_PINNUMBER=7", "NOTE=N"}));
  EXPECT_EQ(Placement(*port.GetAttributes()[0]), (std::vector<int>{0, 0, 10, 0}));
}

// The pin starts at (0, 0) and runs 20 at angle 0, so the drawn line equals the collected pin line
// and is left out; the ellipse is the one figure that remains. The single-symbol export writes
// neither.
TEST(PortExport, PinGraphicsOutsideTheSingleSymbolExportWithoutThePinLine) {
  PortExport pcb(true);
  pcb.pin->Items().takeoverItem(edif::CreateLine({{0, 0}, {20, 0}}), edif::kNoItem);  // the pin line itself
  pcb.pin->Items().takeoverItem(edif::CreateEllipse(cpp::CBox(20, -2, 24, 2)), edif::kNoItem);
  EXPECT_EQ(pcb.Export(false)->GetFigures().size(), 1u);
  EXPECT_TRUE(pcb.Export(true)->GetFigures().empty());
}

struct PfdCase {
  const char* name;
  const char* attribute;
  bool pfd;
};

class PfdNames : public ::testing::TestWithParam<PfdCase> {};

TEST_P(PfdNames, Recognised) { EXPECT_EQ(sk::IsPfdAttributeName(GetParam().attribute), GetParam().pfd); }

// The prefix has to be "PFD_" in capitals and with its underscore, so "pfd_x" and "PFD" both fail.
// "#", "PINTYPE" and "DIFF_PAIR" are recognised without it.
const PfdCase kPfdCases[] = {
    {"Prefix", "PFD_PINNUMBERS", true}, {"Number", "#", true},        {"PinType", "PINTYPE", true},
    {"DiffPair", "DIFF_PAIR", true},    {"LowerPrefix", "pfd_x", false}, {"Short", "PFD", false},
    {"User", "VALUE", false},
};

INSTANTIATE_TEST_SUITE_P(Names, PfdNames, ::testing::ValuesIn(kPfdCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
