// The symbol model stand-in: documents, containers and ids, attributes, visitors.
#include <gtest/gtest.h>

#include <limits>
#include <sstream>

#include "edif/document.h"

namespace edif {
namespace {

// Two libraries; the first holds cell AND2 with one symbol of two ports, a
// rectangle, a text and an off-page connector.
struct SmallDocument {
  // Owns everything the tests look at: the libraries, and through them the cell, the view, the
  // symbol and its items.
  CEdifDocument doc;
  // Points into doc, so it is usable once the constructor has set it and for as long as doc holds
  // the symbol.
  CSymbol* symbol = nullptr;

  // The order of the Add calls fixes the ids: port A gets 1, the rectangle 2, port B[1:0] 3, the
  // text 4 and the connector 5. The tests below rely on these numbers and on this order.
  SmallDocument() {
    CLibrary& lib1 = doc.insertLib(std::make_shared<CLibrary>("lib1"));
    doc.insertLib(std::make_shared<CLibrary>("lib2"));
    CView& view = lib1.insertCell(std::make_shared<CCell>("AND2")).insertView(std::make_shared<CView>());
    symbol = &view.insertSymbol(std::make_shared<CSymbol>("AND2"));
    Add(std::make_unique<CPort>("A"));
    Add(std::make_unique<CRect>(cpp::CBox(0, 0, 10, 20)));
    Add(std::make_unique<CPort>("B[1:0]"));
    Add(std::make_unique<CText>("and", cpp::CPoint(1, 2)));
    Add(std::make_unique<COffPageConnector>("INPORT", cpp::CPoint(5, 6), 90));
  }
  // The id is set before the handover because the one-argument takeoverItem throws for an item
  // without one.
  void Add(std::unique_ptr<CItem> item) {
    item->SetId(symbol->NextFreeId());
    symbol->takeoverItem(std::move(item));
  }
};

TEST(EdifDocument, LibrariesInOrderFoundWithoutCase) {
  SmallDocument d;
  std::vector<std::string> names;
  for (auto lib = d.doc.beginLib(); lib != d.doc.endLib(); ++lib) names.push_back((*lib)->GetName());
  EXPECT_EQ(names, (std::vector<std::string>{"lib1", "lib2"}));
  ASSERT_NE(d.doc.getLib("LIB2"), nullptr);
  EXPECT_EQ((*d.doc.findLib("Lib2"))->GetName(), "lib2");
  // The find calls report a miss by the end iterator, the get calls by a null pointer.
  EXPECT_EQ(d.doc.findLib("lib3"), d.doc.endLib());
  EXPECT_EQ(d.doc.getLib("lib3"), nullptr);

  std::vector<CSymbol*> symbols = get_symbols(d.doc);
  ASSERT_EQ(symbols.size(), 1u);
  EXPECT_EQ(symbols[0]->NameGet(), "AND2");
  EXPECT_EQ(get_symbols_from_library(*d.doc.getLib("lib2")).size(), 0u);
  // Compares addresses: the look-up by names, in another case than the stored ones, must reach the
  // very object that get_symbols lists, not an equal copy. The view was created without a name and
  // is found as "symbol".
  EXPECT_EQ(d.doc.getLib("lib1")->getCell("and2")->getView("symbol")->getSymbol("and2"), symbols[0]);

  EXPECT_FALSE(d.doc.FontDefinitionsGenerated());
  d.doc.generateFontDefinitions();
  EXPECT_TRUE(d.doc.FontDefinitionsGenerated());
}

TEST(EdifItemsContainer, IdsHandedOutFoundAndTakenOver) {
  SmallDocument d;
  CSymbol& s = *d.symbol;
  for (HITEM id = 1; id <= 5; ++id) {
    auto found = s.findItem(id);
    // Stops the test on a miss, since the next line reads through the iterator.
    ASSERT_NE(found, s.endItems()) << id;
    EXPECT_EQ(found->second->GetId(), id);
  }
  EXPECT_EQ(s.findItem(6), s.endItems());
  // Ids 1 to 5 are taken, so 6 is next. Asking for an id uses it up even if no item ever gets it.
  EXPECT_EQ(s.NextFreeId(), 6);
  EXPECT_EQ(s.NextFreeId(), 7);  // never the same twice

  // An item taken over under a high id moves the next free id past it.
  auto port = std::make_unique<CPort>("C");
  port->SetId(40);
  s.takeoverItem(std::move(port));
  EXPECT_EQ(s.NextFreeId(), 41);
  EXPECT_EQ(s.GetItems().back()->GetId(), 40);

  auto clash = std::make_unique<CPort>("D");
  clash->SetId(3);
  EXPECT_THROW(s.takeoverItem(std::move(clash)), std::invalid_argument);
  EXPECT_THROW(s.takeoverItem(std::make_unique<CPort>("E")), std::invalid_argument);  // no id
  // The five items of the fixture and port C; neither refused port was added.
  EXPECT_EQ(s.GetItems().size(), 6u);
}

// Ids come from files: an item may arrive with the largest id, and a count
// of reserved ids may be the largest too. Nothing overflows, and the ids
// handed out afterwards are the lowest unused ones, each once.
TEST(EdifItemsContainer, LargestIdLeavesTheLowestUnusedOnes) {
  constexpr HITEM kLargest = std::numeric_limits<HITEM>::max();
  CSymbol reserved("R");
  reserved.preserveIdRange(kLargest);
  // All ids are reserved but no item holds one, so the search for an unused id starts again at 1.
  EXPECT_EQ(reserved.NextFreeId(), 1);

  SmallDocument d;
  CSymbol& s = *d.symbol;
  auto port = std::make_unique<CPort>("TOP");
  port->SetId(kLargest);
  s.takeoverItem(std::move(port));
  std::vector<HITEM> ids;
  for (int i = 0; i < 3; ++i) ids.push_back(s.NextFreeId());
  // Ids 1 to 5 and the largest are held, which leaves 6, 7 and 8 as the lowest unused ones.
  EXPECT_EQ(ids, (std::vector<HITEM>{6, 7, 8}));
}

TEST(EdifAttributes, FoundOnlyWhenNameAndOwnerMatch) {
  CAttributes list;
  list.insertAttribute(CAttribute("#", "1", CAttribute::kOwnerFormat, 0, false, 0));
  // The same name under another owner is a separate attribute, so both stay in the list.
  list.insertAttribute(CAttribute("#", "9", CAttribute::kOwnerUser, 0, true, 3));
  EXPECT_TRUE(list.existAttribute("#", CAttribute::kOwnerFormat));
  EXPECT_FALSE(list.existAttribute("#", CAttribute::kOwnerSystem));
  EXPECT_EQ(list.find_attribute("#", CAttribute::kOwnerSystem), list.endAttributes());
  EXPECT_EQ(list.find_attribute("#", CAttribute::kOwnerUser)->GetValue(), "9");
  EXPECT_EQ(list.getAttribute("#", CAttribute::kOwnerFormat)->GetValue(), "1");

  // A second insert of a name and owner replaces the value in place.
  list.insertAttribute(CAttribute("#", "2", CAttribute::kOwnerFormat, 0, false, 0));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list.begin()->GetValue(), "2");

  EXPECT_TRUE(list.eraseAttribute("#", CAttribute::kOwnerFormat));
  EXPECT_FALSE(list.eraseAttribute("#", CAttribute::kOwnerFormat));
  EXPECT_EQ(list.size(), 1u);

  list.insertAttribute(CAttribute("PFD_PINNUMBERS", "A 1", CAttribute::kOwnerInternal, 0, false, 0));
  EXPECT_EQ(get_internal_attribute(list, "PFD_PINNUMBERS"), "A 1");
  EXPECT_EQ(get_internal_attribute(list, "PFD_SWAPGROUPS"), "");
}

// Records each slot it is called through.
class Recorder : public CItemVisitor {
 public:
  std::ostringstream seen;
  void visitPort(CItem& item, IPort& port) override { seen << "port " << item.GetId() << " " << port.GetName() << ";"; }
  void visitRect(CItem& item, IRect& rect, CGraphics&) override {
    seen << "rect " << item.GetId() << " " << rect.GetBox().GetMaxY() << ";";
  }
  void visitText(CItem&, IText& text) override { seen << "text " << text.GetText() << ";"; }
  void visitOther(CItem& item, int kind) override {
    // The cast to a reference throws std::bad_cast if an item other than a connector arrives here.
    const auto& connector = dynamic_cast<COffPageConnector&>(item);
    seen << "other " << kind << " " << connector.GetTemplate() << " " << connector.GetAngle() << ";";
  }
};

class PortNames : public CConstItemVisitor {
 public:
  std::vector<std::string> names;
  void visitPort(const CItem&, const IPort& port) override { names.push_back(port.GetName()); }
  // Ignores the connector, which a plain item visitor gets through this slot.
  void visitOther(const CItem&, int) override {}
};

TEST(EdifVisitor, PortsThroughVisitPortOthersThroughTheirSlots) {
  SmallDocument d;
  Recorder recorder;
  d.symbol->Accept(recorder);
  // The items come in the order they were added. visitText writes no id, so the 4 of the text does
  // not show.
  EXPECT_EQ(recorder.seen.str(), "port 1 A;rect 2 20;port 3 B[1:0];text and;other 1 INPORT 90;");

  PortNames ports;
  // The cast to const picks the Accept overload that takes a CConstItemVisitor.
  static_cast<const CSymbol&>(*d.symbol).Accept(ports);
  EXPECT_EQ(ports.names, (std::vector<std::string>{"A", "B[1:0]"}));
}

TEST(EdifWarnings, ReservedSheetsListedOnStandardError) {
  testing::internal::CaptureStderr();
  // An empty list must print nothing: the captured text holds the line of the second call alone.
  warningAboutReservedSheets({});
  warningAboutReservedSheets({"AND2", "OR2"});
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Warning: symbols moved to a reserved sheet: AND2, OR2\n");
  EXPECT_EQ(LastReservedSheetWarning(), (std::vector<std::string>{"AND2", "OR2"}));
}

}  // namespace
}  // namespace edif
