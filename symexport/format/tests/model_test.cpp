/*
 * Builds the document model by hand, without a parser, and checks how its parts store and find
 * each other. Libraries, diagrams, cells and ports are kept in lists that hold duplicates, beside
 * an index in which the first entry of a key wins, while symbols of a cell and records of a header
 * are replaced by a later one. Find methods give a plain pointer to an object the model shares, or
 * null. The last tests cover styles, variants, writing a text back as records and the dispatch of
 * visitors.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "sk/model.h"
#include "sk/visitor.h"

namespace {

using namespace sk;

// Only the pin id matters to these tests, so the other fields of the record are zero.
std::shared_ptr<CPort> Port(int pinId) {
  return std::make_shared<CPort>(std::make_shared<P_line>(pinId, 0, 0, 0, 0, 0, 0, 0));
}

TEST(Document, LibrariesAreIndexedByTheirFirstNameInAnyCase) {
  CDoc doc;
  auto first = std::make_shared<CLibrary>("LibA", "", 2);
  auto second = std::make_shared<CLibrary>("liba", "configured", 0);
  auto third = std::make_shared<CLibrary>("other", "", 0);
  doc.AddLibrary(first);
  doc.AddLibrary(second);
  doc.AddLibrary(third);
  EXPECT_EQ(doc.GetLibraries().size(), 3u);
  EXPECT_EQ(doc.FindLibrary("LIBA"), first.get());
  // The later library is spelled exactly "liba", yet the lookup still gives the first one: the key
  // ignores case, and a second entry doesn't replace it.
  EXPECT_EQ(doc.FindLibrary("liba"), first.get());
  EXPECT_EQ(doc.FindLibrary("none"), nullptr);
  EXPECT_EQ(doc.GetPrimaryLibraryName(), "liba");  // kinds 2, 0, 0: the second

  // Only kind 0 makes a library primary. With kinds 1 and 2 alone, or with no libraries, the name
  // is empty.
  CDoc noPrimary;
  noPrimary.AddLibrary(std::make_shared<CLibrary>("a", "", 1));
  noPrimary.AddLibrary(std::make_shared<CLibrary>("b", "", 2));
  EXPECT_EQ(noPrimary.GetPrimaryLibraryName(), "");
  EXPECT_EQ(CDoc().GetPrimaryLibraryName(), "");
}

TEST(Document, CellsDiagramsAndFindCell) {
  CDoc doc;
  auto library = std::make_shared<CLibrary>("lib", "", 0);
  auto upper = std::make_shared<CCell>("AND2");
  auto lower = std::make_shared<CCell>("and2");
  library->AddCell(upper, "AND2");
  library->AddCell(lower, "and2");
  EXPECT_EQ(library->GetCells().size(), 2u);
  EXPECT_EQ(library->FindCell("and2"), upper.get());
  // Two cells that differ only in case share one key, so any spelling finds the one added first,
  // though both stay in the list.
  EXPECT_EQ(library->FindCell("And2"), upper.get());
  EXPECT_EQ(library->GetName(), "lib");
  EXPECT_EQ(library->GetKind(), 0);
  auto keyed = std::make_shared<CCell>("cell name");
  library->AddCell(keyed, "index key");  // the key is the argument, not the cell's name
  EXPECT_EQ(library->FindCell("INDEX KEY"), keyed.get());
  EXPECT_EQ(library->FindCell("cell name"), nullptr);
  doc.AddLibrary(library);
  // The search goes through the library and then the cell, both without regard to case, and gives
  // null if either step finds nothing.
  EXPECT_EQ(doc.FindCell("LIB", "and2"), upper.get());
  EXPECT_EQ(doc.FindCell("missing", "and2"), nullptr);
  EXPECT_EQ(doc.FindCell("lib", "or2"), nullptr);

  auto top = std::make_shared<CDiagram>("Top");
  auto same = std::make_shared<CDiagram>("top");
  doc.AddDiagram(top);
  doc.AddDiagram(same);
  // Diagrams follow the same rule as libraries: "Top" was added before "top" and holds the key.
  EXPECT_EQ(doc.FindDiagram("TOP"), top.get());
  EXPECT_EQ(doc.FindDiagram("nothing"), nullptr);
  auto page = std::make_shared<CPage>();
  page->SetSheetNumber(2);
  top->AddPage(page);
  EXPECT_EQ(top->GetPages().front()->GetSheetNumber(), 2);
  EXPECT_EQ(top->GetName(), "Top");
}

TEST(Cells, SymbolsByNumberLastOneWins) {
  CCell cell("and2");
  auto one = std::make_shared<CSymbol>();
  auto replacement = std::make_shared<CSymbol>();
  cell.SetSymbol(1, one);
  // Setting a number again replaces the symbol, unlike the lists of cells and ports, which grow.
  cell.SetSymbol(1, replacement);
  EXPECT_EQ(cell.GetSymbols().size(), 1u);
  EXPECT_EQ(cell.FindSymbol(1), replacement.get());
  cell.SetSymbol(3, std::make_shared<CSymbol>());
  cell.SetSymbol(2, std::make_shared<CSymbol>());
  // The numbers were set as 1, 3, 2 and must come back ascending, so code that walks the symbols
  // may rely on that order.
  std::vector<unsigned> order;
  for (const auto& [number, symbol] : cell.GetSymbols()) order.push_back(number);
  EXPECT_EQ(order, (std::vector<unsigned>{1, 2, 3}));
  EXPECT_EQ(cell.FindSymbol(9), nullptr);
  EXPECT_EQ(cell.GetName(), "and2");
}

TEST(Symbols, PortsByTheFirstPinIdAndTheNameOfTheDatastamp) {
  CSymbol symbol;
  auto first = Port(5);
  auto second = Port(5);
  symbol.AddPort(first);
  symbol.AddPort(Port(7));
  symbol.AddPort(second);
  // Both ports with pin id 5 stay in the list in the order they were added, but a search for 5
  // reaches only the first.
  EXPECT_EQ(symbol.GetPorts().size(), 3u);
  EXPECT_EQ(symbol.GetPorts()[2], second);
  EXPECT_EQ(symbol.FindPort(5), first.get());
  EXPECT_EQ(symbol.FindPort(7)->GetLine()->pinId, 7);
  EXPECT_EQ(symbol.FindPort(6), nullptr);

  symbol.SetName("and2");
  EXPECT_EQ(symbol.GetName(), "and2");  // no header
  auto header = std::make_shared<CHeader>();
  symbol.SetHeader(header);
  EXPECT_EQ(symbol.GetName(), "and2");  // no K record
  // The name in the K record is used when it matches the set name apart from case. So AND2
  // replaces and2, while OR2 is ignored and the set name comes back.
  header->SetDatastamp(std::make_shared<K_line>("1", "AND2"));
  EXPECT_EQ(symbol.GetName(), "AND2");
  header->SetDatastamp(std::make_shared<K_line>("1", "OR2"));
  EXPECT_EQ(symbol.GetName(), "and2");
}

TEST(Nets, SegmentsSortedByTheirRecord) {
  CNet net(std::make_shared<N_line>(3));
  auto bus = std::make_shared<CSegment>(std::make_shared<B_line>(1, 2));
  auto wire = std::make_shared<CSegment>(std::make_shared<S_line>(2, 3));
  EXPECT_TRUE(bus->IsBus());
  EXPECT_FALSE(wire->IsBus());
  // The wire is added first on purpose: the record type, B or S, decides which list a segment
  // joins, not the order of the calls.
  net.AddSegment(wire);
  net.AddSegment(bus);
  ASSERT_EQ(net.GetBusSegments().size(), 1u);
  EXPECT_EQ(net.GetBusSegments()[0], bus);
  ASSERT_EQ(net.GetNetSegments().size(), 1u);
  EXPECT_EQ(net.GetNetSegments()[0], wire);
  EXPECT_EQ(bus->GetLine()->GetHighJointId(), 2);
  EXPECT_EQ(net.GetGraphAttr(), nullptr);
  net.SetGraphAttr(std::make_shared<Q_line>(1, 2, 3));
  EXPECT_EQ(net.GetGraphAttr()->colorIndex, 1);
  net.AddJoint(std::make_shared<J_line>(1, 2, 0));
  EXPECT_EQ(net.GetJoints().size(), 1u);
  EXPECT_EQ(net.GetLine()->netId, 3);
}

TEST(Headers, OneRecordOfEachKindReplaced) {
  CHeader header;
  EXPECT_EQ(header.GetVersion(), nullptr);
  EXPECT_EQ(header.GetDatastamp(), nullptr);
  header.SetVersion(std::make_shared<V_line>(1));
  // A second record of a kind takes the place of the first. Getters give null until a record is
  // set, so callers must test for it.
  header.SetVersion(std::make_shared<V_line>(2));
  EXPECT_EQ(header.GetVersion()->version, 2);
  header.SetBoundingBox(std::make_shared<D_line>(0, 0, 1, 1));
  header.SetTimestamp(std::make_shared<R_line>());
  header.SetBlockType(std::make_shared<Y_line>(3));
  header.SetSheetSize(std::make_shared<Z_line>(4));
  header.SetLastUsedId(std::make_shared<i_line>(9));
  header.SetCaseSensitive(std::make_shared<F_line>("x"));
  EXPECT_EQ(header.GetBlockType()->blockType, 3);
  EXPECT_EQ(header.GetSheetSize()->sheetSize, 4);
  EXPECT_EQ(header.GetLastUsedId()->lastUsedId, 9);
  EXPECT_EQ(header.GetCaseSensitive()->value, "x");
  EXPECT_NE(header.GetBoundingBox(), nullptr);
  EXPECT_NE(header.GetTimestamp(), nullptr);
}

TEST(Items, StylesFiguresAndVariants) {
  CGraphStyle graph;
  EXPECT_EQ(graph.GetStyleLine(), nullptr);
  EXPECT_EQ(graph.GetGraphAttr(), nullptr);
  graph.SetGraphAttr(std::make_shared<Q_line>(1, 0, 0));
  // The Q record and the style line are separate parts of a style. Setting one leaves the other
  // null.
  EXPECT_EQ(graph.GetStyleLine(), nullptr);
  EXPECT_EQ(graph.GetGraphAttr()->colorIndex, 1);
  CFontStyle font;
  font.SetStyleLine(std::make_shared<FNTSTL_line>(-1, 2));
  EXPECT_EQ(font.GetStyleLine()->fontId, 2);
  EXPECT_EQ(font.GetGraphAttr(), nullptr);

  CFigure figure(std::make_shared<b_line>(0, 0, 1, 1));
  EXPECT_EQ(figure.GetStyle(), nullptr);
  figure.SetStyle(std::make_shared<CGraphStyle>());
  EXPECT_NE(figure.GetStyle(), nullptr);
  // Null is a valid argument and takes the style away again. Labels treat their font style the
  // same way.
  figure.SetStyle(nullptr);
  EXPECT_EQ(figure.GetStyle(), nullptr);

  CAttribute attribute(std::make_shared<A_line>(0, 0, 8, 0, 1, 0, "a=b"));
  EXPECT_EQ(attribute.GetLine()->text, "a=b");
  EXPECT_EQ(attribute.GetFontStyle(), nullptr);
  auto variant = std::make_shared<TVRNT_line>(1, 2, 3, 0, 1);
  attribute.SetVariants({variant});
  // The getter returns a new list of shared pointers. Adding to the copy leaves the attribute with
  // one variant, but changing a record through the copy changes the attribute's record too.
  VariantList copy = attribute.GetVariants();
  copy.push_back(std::make_shared<TVRNT_line>());
  EXPECT_EQ(attribute.GetVariants().size(), 1u);  // the item's list is unchanged
  copy[0]->x = 99;
  EXPECT_EQ(attribute.GetVariants()[0]->x, 99);  // the records are shared
  // Setting a list replaces the old one whole, so an empty list clears the variants.
  attribute.SetVariants({});
  EXPECT_TRUE(attribute.GetVariants().empty());

  CLabel label(std::make_shared<L_line>());
  label.SetFontStyle(std::make_shared<CFontStyle>());
  EXPECT_NE(label.GetFontStyle(), nullptr);
  label.SetFontStyle(nullptr);
  EXPECT_EQ(label.GetFontStyle(), nullptr);
}

TEST(Items, TextsAreWrittenWithTheirVariants) {
  CText text(std::make_shared<T_line>(1, 2, 10, 0, 1, "note"));
  std::ostringstream alone;
  alone << text;
  EXPECT_EQ(alone.str(), "T 1 2 10 0 1 note\r\n");
  // The variants must follow the text's own record in list order, each on a line ending in CR LF,
  // since a variant record belongs to the item before it.
  text.SetVariants({std::make_shared<TVRNT_line>(2, 3, 4, 0, 1), std::make_shared<TVRNT_line>(3, 5, 6, 4, 9)});
  std::ostringstream withVariants;
  withVariants << text;
  EXPECT_EQ(withVariants.str(), "T 1 2 10 0 1 note\r\n|TVRNT 2 3 4 0 1\r\n|TVRNT 3 5 6 4 9\r\n");
}

TEST(Visitors, DispatchByKindWithVisitGraphForTheRest) {
  a_line arc;
  b_line box;
  c_line circle;
  l_line poly;
  CText text(std::make_shared<T_line>());
  const std::initializer_list<IGraph*> items = {&arc, &box, &circle, &poly, &text};

  // With no Visit overridden, the default for each of the five kinds passes the item on to
  // VisitGraph.
  struct GraphOnly : CVisitor {
    int graphs = 0;
    void VisitGraph(IGraph&) override { ++graphs; }
  } graphOnly;
  for (IGraph* item : items) item->Accept(graphOnly);
  EXPECT_EQ(graphOnly.graphs, 5);

  // Overriding the Visit for texts leaves the other kinds with their defaults. The name hiding
  // this causes inside the struct doesn't matter, because Accept makes the call through the base
  // class.
  struct TextOnly : CVisitor {
    std::string seen;
    void Visit(CText& t) override { seen += t.GetLine() ? "T" : "?"; }
  } textOnly;
  for (IGraph* item : items) item->Accept(textOnly);
  EXPECT_EQ(textOnly.seen, "T");  // a, b, c and l fell through to the empty VisitGraph
}

}  // namespace
