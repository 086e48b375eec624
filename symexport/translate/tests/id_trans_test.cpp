// Ids of ports, elements, nets and connectors: kept from the old files where
// they match, numbered by one counter otherwise.
#include "translate/id_trans.h"

#include <gtest/gtest.h>

#include "sheet_fixture.h"

namespace {

using sheet_fixture::Sheet;

// An old symbol of the reference document with labelled ports (name, pin id).
std::shared_ptr<sk::CSymbol> OldSymbol(const std::vector<std::pair<std::string, int>>& ports) {
  auto symbol = std::make_shared<sk::CSymbol>();
  for (const auto& [name, pinId] : ports) {
    // Only the pin id differs between these records. The name by which a port is matched sits on
    // the label set in the next line, so a port without a label could not be found again.
    auto port = std::make_shared<sk::CPort>(std::make_shared<sk::P_line>(pinId, 0, 0, 0, 0, 0, 0, 0));
    port->SetLabel(std::make_shared<sk::CLabel>(std::make_shared<sk::L_line>(0, 0, 10, 0, 1, 0, 1, 0, name)));
    symbol->AddPort(port);
  }
  return symbol;
}

// The primary library "lib" of the reference document, with cells of one symbol each.
void AddOldCells(sk::CDoc& reference, const std::vector<std::pair<std::string, std::shared_ptr<sk::CSymbol>>>& cells) {
  auto library = std::make_shared<sk::CLibrary>("lib", "lib", 0);
  for (const auto& [name, symbol] : cells) {
    auto cell = std::make_shared<sk::CCell>(name);
    cell->SetSymbol(1, symbol);
    library->AddCell(cell, name);
  }
  reference.AddLibrary(library);
}

// Throws for an unknown name. A misspelt name in a test would otherwise be hard to tell from an
// item without an id, for which GetId gives 0.
const edif::IPort& Port(const edif::CSymbol& symbol, const std::string& name) {
  for (const auto& item : symbol.GetItems())
    if (const auto* port = dynamic_cast<const edif::CPort*>(item.get()); port && port->GetName() == name) return *port;
  throw std::logic_error("no port " + name);
}

// The ids come back in the order of the names asked for, not in the order of the ports in the
// symbol.
std::vector<int> PortIds(const sk::CIdTrans& ids, const edif::CSymbol& symbol, const std::vector<std::string>& names) {
  std::vector<int> found;
  for (const std::string& name : names) found.push_back(ids.GetId(symbol, Port(symbol, name)));
  return found;
}

// Appends the ports after those the symbol already has. The order matters, as new ids are handed
// out in the order of the items.
void AddPorts(edif::CSymbol& symbol, const std::vector<std::string>& names) {
  for (const std::string& name : names) symbol.takeoverItem(edif::CreatePort(name), edif::kNoItem);
}

TEST(Ids, WithoutOldFilesOneCounterNumbersEverything) {
  Sheet sheet;
  const edif::CSymbol& cap = sheet.AddSymbol("cap", {{"P", {0, 0}}, {"Q", {0, 10}}, {"R", {0, 20}}});
  sheet.AddElem({100, 100});
  sheet.AddNet("N", {{{{0, 0}, {10, 0}}}});
  sheet.AddConnector({500, 500});
  const sk::CDoc reference;
  const sk::CNetlistGenerator netlists(sheet.document);
  // The last argument selects the export of a single symbol. With false, as here, the ports of all
  // symbols are numbered and then the contents of the pages.
  const sk::CIdTrans ids(sheet.document, reference, netlists, false);

  // One counter runs through ports, then elements, nets and connectors: two ports take 1 and 2,
  // three more 3 to 5, then the element 6, the net 7 and the connector 8.
  EXPECT_EQ(PortIds(ids, *sheet.symbol, {"A", "B"}), (std::vector<int>{1, 2}));
  EXPECT_EQ(PortIds(ids, cap, {"P", "Q", "R"}), (std::vector<int>{3, 4, 5}));
  const sk::CNetlist& netlist = netlists.GetNetlist(*sheet.page);
  EXPECT_EQ(ids.GetId(*sheet.page, netlist.GetElems()[0]), 6);
  EXPECT_EQ(ids.GetId(*sheet.page, netlist.GetNets()[0]), 7);
  // A net can be looked up through the netlist's entry or through the item behind it, and both
  // must give the same id.
  EXPECT_EQ(ids.GetId(*sheet.page, netlist.GetNets()[0].GetImpl()), 7);
  EXPECT_EQ(ids.GetId(*sheet.page, netlist.GetOffPageConns()[0]), 8);
  EXPECT_EQ(ids.GetLastUsedId(), 9);
}

TEST(Ids, OldPortIdsAreKeptAndNewOnesSkipThem) {
  Sheet sheet;
  AddPorts(*sheet.symbol, {"C", "D", "E", "F"});
  sk::CDoc reference;
  AddOldCells(reference, {{"res", OldSymbol({{"A", 5}, {"B", 2}})}});
  const sk::CNetlistGenerator netlists(sheet.document);
  const sk::CIdTrans ids(sheet.document, reference, netlists, false);
  // A and B keep 5 and 2. The counter then gives C 1, skips 2, gives D 3 and E 4, skips 5 and
  // gives F 6. Without the skipping two ports would share an id.
  EXPECT_EQ(PortIds(ids, *sheet.symbol, {"A", "B", "C", "D", "E", "F"}), (std::vector<int>{5, 2, 1, 3, 4, 6}));
}

TEST(Ids, ElementsAndNetsKeepTheIdsOfTheirOldNames) {
  Sheet sheet;
  sheet.AddElem({100, 100});
  sheet.AddElem({200, 100});
  sheet.AddNet("CLK", {{{{0, 0}, {10, 0}}}});
  // A second net of the same name, to show that the old id goes to one net only. The first CLK
  // takes 9 and this one draws 4 from the counter.
  sheet.AddNet("CLK", {{{{50, 0}, {60, 0}}}});
  sheet.AddConnector({500, 500});

  sk::CDoc reference;
  auto diagram = std::make_shared<sk::CDiagram>("sch");
  auto page = std::make_shared<sk::CPage>();
  page->AddInstance(std::make_shared<sk::CInstance>(std::make_shared<sk::I_line>(12, "lib:res", 1, 0, 0, 0, 1.0f, "R1")));
  auto net = std::make_shared<sk::CNet>(std::make_shared<sk::N_line>(9));
  auto segment = std::make_shared<sk::CSegment>(std::make_shared<sk::S_line>(1, 2));
  // The old net record holds nothing but its id 9. The name to match by comes from the label on
  // one of its segments.
  segment->SetLabel(std::make_shared<sk::CLabel>(std::make_shared<sk::L_line>(0, 0, 10, 0, 1, 0, 1, 0, "CLK")));
  net->AddSegment(segment);
  page->AddNet(net);
  diagram->AddPage(page);
  reference.AddDiagram(diagram);

  const sk::CNetlistGenerator netlists(sheet.document);
  const sk::CIdTrans ids(sheet.document, reference, netlists, false);
  const sk::CNetlist& netlist = netlists.GetNetlist(*sheet.page);
  // Ports A and B take 1 and 2; then the page: kept ids first, the rest in order.
  EXPECT_EQ(ids.GetId(*sheet.page, netlist.GetElems()[0]), 12);
  EXPECT_EQ(ids.GetId(*sheet.page, netlist.GetElems()[1]), 3);
  EXPECT_EQ(ids.GetId(*sheet.page, netlist.GetNets()[0]), 9);
  EXPECT_EQ(ids.GetId(*sheet.page, netlist.GetNets()[1]), 4);
  EXPECT_EQ(ids.GetId(*sheet.page, netlist.GetOffPageConns()[0]), 5);
  // The counter itself only got to 5, but the result must lie above every id in use, kept ones
  // included.
  EXPECT_EQ(ids.GetLastUsedId(), 13);  // above the kept 12
}

TEST(Ids, UnrecordedItemsGiveZero) {
  Sheet sheet;
  edif::CPage& empty = sheet.AddPage();
  sheet.AddElem({0, 0});
  const sk::CDoc reference;
  const sk::CNetlistGenerator netlists(sheet.document);
  const sk::CIdTrans ids(sheet.document, reference, netlists, false);
  const edif::CSymbol stranger("x");
  // Ids are recorded per symbol and port, not per port alone. Port A has an id under its own
  // symbol, but asking with a symbol outside the document finds nothing. The page in the next
  // check plays the same part for elements.
  EXPECT_EQ(ids.GetId(stranger, Port(*sheet.symbol, "A")), 0);
  EXPECT_EQ(ids.GetId(empty, netlists.GetNetlist(*sheet.page).GetElems()[0]), 0);
}

// One export of a single symbol: what the document holds, what the old files hold, and the ids
// that must result.
struct SingleCase {
  const char* name;
  std::vector<std::string> documentSymbols;  // each gets ports A, B, C
  std::vector<std::vector<std::pair<std::string, int>>> oldSymbols;
  std::vector<int> firstSymbolIds;  // of A, B, C
  int lastUsedId;
};

class SingleSymbol : public ::testing::TestWithParam<SingleCase> {};

TEST_P(SingleSymbol, PortsOfTheOneSymbol) {
  edif::CEdifDocument document;
  edif::CLibrary& library = document.insertLib(std::make_shared<edif::CLibrary>("lib"));
  // Plain pointers will do, since the document owns the symbols and lives until the end of the
  // test.
  std::vector<edif::CSymbol*> symbols;
  for (const std::string& name : GetParam().documentSymbols) {
    edif::CSymbol& symbol = library.insertCell(std::make_shared<edif::CCell>(name))
                                .insertView(std::make_shared<edif::CView>("symbol"))
                                .insertSymbol(std::make_shared<edif::CSymbol>(name));
    AddPorts(symbol, {"A", "B", "C"});
    symbols.push_back(&symbol);
  }
  sk::CDoc reference;
  std::vector<std::pair<std::string, std::shared_ptr<sk::CSymbol>>> cells;
  // The old cells are called old0, old1 and so on, never like the document's symbols. A match in
  // the first row therefore cannot rest on the cell name.
  for (std::size_t i = 0; i < GetParam().oldSymbols.size(); ++i)
    cells.emplace_back("old" + std::to_string(i), OldSymbol(GetParam().oldSymbols[i]));
  AddOldCells(reference, cells);

  const sk::CNetlistGenerator netlists(document);
  // With true, only the first symbol gets ids. The ports of any further symbol must give 0, as the
  // loop below checks.
  const sk::CIdTrans ids(document, reference, netlists, true);
  EXPECT_EQ(PortIds(ids, *symbols[0], {"A", "B", "C"}), GetParam().firstSymbolIds);
  for (std::size_t i = 1; i < symbols.size(); ++i)
    EXPECT_EQ(PortIds(ids, *symbols[i], {"A", "B", "C"}), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(ids.GetLastUsedId(), GetParam().lastUsedId);
}

// Old ids are kept only when there is exactly one symbol on each side: A and C keep 40 and 7, B
// gets 1, and the last used id is 41. With two symbols on either side the pairing would be
// unclear, so the old ids are ignored and the ports are numbered 1 to 3, which leaves 4.
const SingleCase kSingleCases[] = {
    {"OneOnEachSide", {"res"}, {{{"A", 40}, {"C", 7}}}, {40, 1, 7}, 41},
    {"SeveralInTheDocument", {"res", "cap"}, {{{"A", 40}}}, {1, 2, 3}, 4},
    {"SeveralInTheOldFiles", {"res"}, {{{"A", 40}}, {{"B", 9}}}, {1, 2, 3}, 4},
    {"NoOldFiles", {"res"}, {}, {1, 2, 3}, 4},
};

INSTANTIATE_TEST_SUITE_P(Exports, SingleSymbol, ::testing::ValuesIn(kSingleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Ids, LastUsedIdIsOneAboveTheCounter) {
  Sheet sheet;
  AddPorts(*sheet.symbol, {"C", "D", "E", "F", "G"});  // seven ports in all
  const sk::CDoc reference;
  const sk::CNetlistGenerator netlists(sheet.document);
  // The ports take 1 to 7, so the result is 8: the next free number rather than the last one
  // given.
  EXPECT_EQ(sk::CIdTrans(sheet.document, reference, netlists, true).GetLastUsedId(), 8);
}

}  // namespace
