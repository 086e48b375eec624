// The text of the parts-database file, on documents built here: the header,
// swap groups, symbols and slots of PCB cells, and the device's supply and
// no-connect pins. Each case's whole text is a golden file.
#include "app/parts_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "testkit/test_files.h"

namespace {

namespace fs = std::filesystem;
using edif::CAttribute;

// Builds small documents in memory, writes them as parts text and compares the whole text with a
// golden file. A Port row describes one pin; AddCell turns its strings into attributes of a port
// on a new symbol, and SetDevice and SetDocumentList add the symbol's and the document's
// attributes. A row of kTextRows joins such a build function with the writer's options, and
// PartsText runs them on an empty document. The last tests call the parsing and lookup functions
// directly, without a golden file.
struct Port {
  std::string name;
  // A comma-separated list of "member group" pairs, such as "D<3> G,D<2> G" for a two-bit bus.
  std::string swapGroups;  // PFD_SWAPGROUPS
  std::string pinNumbers;  // PFD_PINNUMBERS
  std::string pinNumber;   // PFD_PINNUMBER
  // The defaults from here on let a row stop after the pin number.
  std::string direction = "IN";
  // Names the partner by its pin number, not by its port name: in DIFF, port A on pin 10 carries
  // "11".
  std::string complementaryPin = "";  // PFD_CMPLPIN
  std::string polarization = "";      // PFD_PINPOLARIZATION
};

void SetAttribute(edif::CAttributes& attributes, const std::string& name, const std::string& value, int owner) {
  // An empty value adds no attribute at all, so "" in a row means that the attribute is absent,
  // not that it is present and empty.
  if (!value.empty()) attributes.insertAttribute(CAttribute(name, value, owner, 0, false, 0));
}

// A cell of the library "lib" (made when missing) whose view holds a symbol of the cell's name.
edif::CSymbol& AddCell(edif::CEdifDocument& document, const std::string& cellName, const std::vector<Port>& ports,
                       bool pcb = true) {
  // Cells added one after another to the same document share this library, which is how a case
  // gets several symbols.
  edif::CLibrary* library = document.getLib("lib");
  if (library == nullptr) library = &document.insertLib(std::make_shared<edif::CLibrary>("lib"));
  edif::CCell& cell = library->insertCell(std::make_shared<edif::CCell>(cellName));
  edif::CView& view = cell.insertView(std::make_shared<edif::CView>("symbol"));
  edif::CSymbol& symbol = view.insertSymbol(std::make_shared<edif::CSymbol>(cellName));
  symbol.SetPCB(pcb);
  for (const Port& spec : ports) {
    auto port = std::make_unique<edif::CPort>(spec.name);
    // The id is taken from the symbol before the port is handed over; takeoverItem below moves the
    // pointer away, so id and attributes must be set first.
    port->SetId(symbol.NextFreeId());
    edif::CAttributes& attributes = port->GetAttributes();
    SetAttribute(attributes, "PFD_SWAPGROUPS", spec.swapGroups, CAttribute::kOwnerInternal);
    SetAttribute(attributes, "PFD_PINNUMBERS", spec.pinNumbers, CAttribute::kOwnerInternal);
    // The owner kind differs by attribute: the single pin number belongs to the system and PINTYPE
    // to the format, while the lists and the pair data are internal.
    SetAttribute(attributes, "PFD_PINNUMBER", spec.pinNumber, CAttribute::kOwnerSystem);
    SetAttribute(attributes, "PINTYPE", spec.direction, CAttribute::kOwnerFormat);
    SetAttribute(attributes, "PFD_CMPLPIN", spec.complementaryPin, CAttribute::kOwnerInternal);
    SetAttribute(attributes, "PFD_PINPOLARIZATION", spec.polarization, CAttribute::kOwnerInternal);
    symbol.takeoverItem(std::move(port));
  }
  return symbol;
}

void SetDocumentList(edif::CEdifDocument& document, const std::string& name, const std::string& value) {
  SetAttribute(document.GetAttributes(), name, value, CAttribute::kOwnerInternal);
}

// With an empty device, DEVICE is left out and just HETERO_SYMNAME is set, which the
// NameWithoutDevice row relies on.
void SetDevice(edif::CSymbol& symbol, const std::string& device, const std::string& heteroName) {
  SetAttribute(symbol.GetAttributes(), "DEVICE", device, CAttribute::kOwnerFormat);
  SetAttribute(symbol.GetAttributes(), "HETERO_SYMNAME", heteroName, CAttribute::kOwnerFormat);
}

// The name serves twice, as the suffix of the test's name and as the stem of its golden file. It
// must therefore be unique in the table and hold just letters, digits or underscores; renaming a
// row means renaming its golden file.
struct TextRow {
  const char* name;
  std::function<void(edif::CEdifDocument&)> build;
  PartsFileOptions options;
};

// The singleGroup option is not touched here and keeps its default; the row that needs it sets it
// on the result.
PartsFileOptions Options(bool swapGroups, const std::string& partition = "", bool format = true) {
  PartsFileOptions options;
  options.swapGroups = swapGroups;
  options.partitionName = partition;
  options.formatPinNames = format;
  return options;
}

// Three scalar ports with one group entry and one pin number each.
void ThreeScalarPorts(edif::CEdifDocument& document, const std::string& groupA, const std::string& groupB,
                      const std::string& groupC) {
  // Port and member share a name, so with groupA "A" the first list reads "A A": member A in group
  // A.
  SetDevice(AddCell(document, "AND3",
                    {{"A", "A " + groupA, "A 1", "1", "IN"},
                     {"B", "B " + groupB, "B 2", "2", "OUT"},
                     {"C", "C " + groupC, "C 3", "3", "INOUT"}}),
            "DEV-7", "AND3");
}

// A differential pair A (positive, pin 10) and B (pin 11), and a plain pin.
void DifferentialPair(edif::CEdifDocument& document) {
  // The two ports point at each other: A on pin 10 names 11, and B on pin 11 names 10. EN has
  // neither a group nor a pin-number list, just its single pin number 3.
  AddCell(document, "DIFF",
          {{"A", "A G", "A 10", "10", "IN", "11", "POS"},
           {"B", "B G", "B 11", "11", "IN", "10", "NEG"},
           {"EN", "", "", "3", "IN"}});
}

const TextRow kTextRows[] = {
    {"NoPcbSymbols",
     [](edif::CEdifDocument& document) {
       // The one symbol is marked as not PCB, and the pin lists sit on the document. They mix in a
       // blank after a comma, a double blank, an empty piece and a piece of three words to
       // exercise the list parsing.
       SetDevice(AddCell(document, "LOGIC", {{"A", "", "", "1"}}, false), "DEV-1", "LOGIC");
       SetDocumentList(document, "PFD_NOTUSED_VCC_PINS", "A1 VCC, B2 VCC3,C3  VCCIO");
       SetDocumentList(document, "PFD_NOTUSED_GND_PINS", "G1 GND,G2 AGND");
       SetDocumentList(document, "PFD_IMPLICIT_SIGNALS", "G2 GND_A");
       SetDocumentList(document, "PFD_NOTCONNECTED_PINS", "G1 NC,N1 NC");
       SetDocumentList(document, "PFD_UNASSIGNED_PINS", "N0 X,,bad piece here");
     },
     Options(false)},
    {"ScalarPortsNumberedPerMember", [](auto& document) { ThreeScalarPorts(document, "A", "A", "NOSWAP"); },
     Options(false)},
    {"ScalarPortsWithTheirGroups", [](auto& document) { ThreeScalarPorts(document, "A", "A", "NOSWAP"); },
     Options(true, "PART")},
    {"ScalarPortsInOneGroup",
     [](auto& document) { ThreeScalarPorts(document, "A", "B", "NOSWAP"); },
     [] {
       // The lambda is called on the spot, as the row needs an options value with one more field
       // set.
       PartsFileOptions options = Options(true);
       options.singleGroup = true;
       return options;
     }()},
    {"NameWithoutDevice",
     [](edif::CEdifDocument& document) {
       // X is a PCB symbol without a device, while Y is not PCB and has no ports. X is also the
       // top cell and carries the package, set on the cell and not on its symbol; the cell has to
       // exist before getCell is followed.
       SetDevice(AddCell(document, "X", {{"P", "", "", "1"}}), "", "X");
       SetDevice(AddCell(document, "Y", {}, false), "", "NOT-PCB");
       document.SetTopLevelLib("lib");
       document.SetTopLevelCell("X");
       SetAttribute(document.getLib("lib")->getCell("X")->GetAttributes(), "PFD_PACKAGE", "BGA-9", 1);
     },
     Options(false)},
    {"DifferentialPairVisitedPositiveFirst", DifferentialPair, Options(false)},
    {"ComplementaryPortWithoutPartner",
     [](edif::CEdifDocument& document) { AddCell(document, "LONE", {{"A", "A G", "A 10", "10", "OUT", "99", "POS"}}); },
     Options(false)},
    {"SupplyPinTypes",
     [](edif::CEdifDocument& document) {
       // Both ports have direction IN, so a difference in their pin types has to come from these
       // document lists, which name pins 1 and 2.
       SetDocumentList(document, "PFD_USED_VCC_PINS", "1 VCC");
       SetDocumentList(document, "PFD_USED_GND_PINS", "2 GND");
       AddCell(document, "PWR", {{"V", "V S", "V 1", "1", "IN"}, {"G", "G T", "G 2", "2", "IN"}});
     },
     Options(true)},
    {"BusMembersFormatted",
     [](edif::CEdifDocument& document) {
       // One bus port stands for two members, D<3> on pin 5 and D<2> on pin 6. The single pin
       // number is empty and so absent.
       AddCell(document, "REG", {{"D[3:2]", "D<3> G,D<2> G", "D<3> 5,D<2> 6", "", "OUT"}});
     },
     Options(false)},
    {"BusMembersAsWritten",
     [](edif::CEdifDocument& document) {
       // The cell is the same as in the row above; just formatPinNames differs, so the two golden
       // files show the effect of that option alone.
       AddCell(document, "REG", {{"D[3:2]", "D<3> G,D<2> G", "D<3> 5,D<2> 6", "", "OUT"}});
     },
     Options(false, "", false)},
    {"PinNumbersWithoutSwapGroups",
     [](edif::CEdifDocument& document) {
       // The empty group strings leave PFD_SWAPGROUPS off both ports, although their pin-number
       // lists are there.
       AddCell(document, "NOGRP", {{"A", "", "A 1", "1", "IN"}, {"B", "", "B 2", "2", "OUT"}});
     },
     Options(false)},
    // Two symbols with complementary ports of the same names keep their own gates.
    {"TwoCellsWithTheSamePairNames",
     [](edif::CEdifDocument& document) {
       // The second cell repeats the port names A and B on pins 20 and 21, and puts X before them
       // so that the pair does not come first.
       DifferentialPair(document);
       AddCell(document, "DIFF2",
               {{"X", "X G", "X 1", "1", "IN"},
                {"A", "A G", "A 20", "20", "IN", "21", "POS"},
                {"B", "B G", "B 21", "21", "IN", "20", "NEG"}});
     },
     Options(false)},
};

class PartsText : public ::testing::TestWithParam<TextRow> {};

// The row's function fills a fresh document, the text is written to a string stream, and the
// result is compared with the golden file of the row's name.
TEST_P(PartsText, MatchesItsGolden) {
  edif::CEdifDocument document;
  GetParam().build(document);
  std::ostringstream out;
  WritePartsText(out, document, GetParam().options);
  testkit::ExpectMatchesGolden(out.str(), fs::path(SKEDRA_TEST_DATA) / "parts" / (std::string(GetParam().name) + ".txt"));
}

INSTANTIATE_TEST_SUITE_P(Rows, PartsText, ::testing::ValuesIn(kTextRows),
                         [](const ::testing::TestParamInfo<TextRow>& info) { return info.param.name; });

TEST(PartsFile, PinSignalLists) {
  // The second piece starts with a blank after the comma and is left out, so the map holds A1
  // alone.
  EXPECT_EQ(ParsePinSignalList("A1 VCC, B2 VCC3"), (std::map<std::string, std::string>{{"A1", "VCC"}}));
  // Two blanks between pin and signal are accepted, the first of two entries for A wins, and both
  // the empty piece and "C", which has no signal, are dropped.
  EXPECT_EQ(ParsePinSignalList("B  X,A Y,A Z,,C"),
            (std::map<std::string, std::string>{{"A", "Y"}, {"B", "X"}}));
}

TEST(PartsFile, ReferencesAndPartAttributesBySourceKind) {
  EXPECT_EQ(MakeSymbolReference("AND2", "", 1), "AND2");
  // A partition name goes before the symbol name with a colon; without one the name stands alone.
  EXPECT_EQ(MakeSymbolReference("AND2", "P", 2), "P:AND2");
  edif::CEdifDocument document;
  SetDevice(AddCell(document, "A", {}), "N1", "NAME1");
  SetDevice(AddCell(document, "B", {}, false), "N2", "NAME2");
  SetAttribute(AddCell(document, "C", {}).GetAttributes(), "Part Number", "PN", CAttribute::kOwnerUser);
  // A is a PCB symbol and B is not. For source kind 1 the number comes from B and the name from A,
  // so the two lookups do not pick the same symbol here.
  EXPECT_EQ(FindPartNumber(document, 1), "N2");
  EXPECT_EQ(FindPartName(document, 1), "NAME1");
  // Kind 2 reads the user attribute "Part Number", which C alone has. Kinds 0 and 9 below find
  // nothing and give an empty text.
  EXPECT_EQ(FindPartNumber(document, 2), "PN");
  EXPECT_EQ(FindPartNumber(document, 0), "");
  EXPECT_EQ(FindPartNumber(document, 9), "");
  EXPECT_EQ(GetTopCellName(document), "");
}

}  // namespace
