// Look-ups over documents and the fixed values the translations rely on.
#include <gtest/gtest.h>

#include "edif/helpers.h"

namespace edif {
namespace {

TEST(EdifLookUp, FindSymbolAndViewWithAndWithoutALibrary) {
  CEdifDocument doc;
  // Both libraries hold the same cell and view names and differ only in the symbol, and2_first or
  // and2_second, so the library a look-up returns shows which path it took. The rows vary the case
  // on purpose: "and2" and "AND2_FIRST" must match the stored AND2 and and2_first.
  for (const char* libName : {"first", "second"}) {
    CLibrary& lib = doc.insertLib(std::make_shared<CLibrary>(libName));
    CView& view = lib.insertCell(std::make_shared<CCell>("AND2")).insertView(std::make_shared<CView>("symbol"));
    view.insertSymbol(std::make_shared<CSymbol>(std::string("and2_") + libName));
  }
  struct Row {
    CSymbolRef ref;
    const char* library;  // null: not found
    bool symbolFound;
  } rows[] = {
      {{"and2", "SYMBOL", "AND2_FIRST"}, "first", true},
      {{"AND2", "symbol", "and2_second"}, "second", true},  // any library: the first has the view, not the symbol
      {{"AND2", "symbol", "and2_second", "SECOND"}, "second", true},
      {{"AND2", "symbol", "x", "third"}, nullptr, false},
      {{"OR2", "symbol", "and2_first"}, nullptr, false},
  };
  for (const Row& row : rows) {
    CSymbol* symbol = nullptr;
    CView* view = nullptr;
    CCell* cell = nullptr;
    CLibrary* library = nullptr;
    const std::string what = row.ref.cell + "/" + row.ref.symbol + "/" + row.ref.library;
    // The out pointers start at null for every row, so nothing found for one row can make the next
    // one pass.
    EXPECT_EQ(find_symbol(doc, row.ref, symbol, view, cell, library), row.symbolFound) << what;
    // Rows that expect no symbol hold a null library name, so it may be compared only inside this
    // branch.
    if (row.symbolFound) {
      EXPECT_EQ(library->GetName(), row.library) << what;
      EXPECT_EQ(view->getSymbol(row.ref.symbol), symbol) << what;
    }
    // A view can be found where the symbol isn't: for "x" in "third" both fail, but and2_second
    // without a library finds a view in the first library even though find_symbol must go on to
    // the second.
    const bool viewFound = find_view(doc, row.ref, view, cell, library);
    EXPECT_EQ(viewFound, row.ref.library != "third" && row.ref.cell != "OR2") << what;
  }
  // Without a library the view is the first library's.
  CView* view = nullptr;
  CCell* cell = nullptr;
  CLibrary* library = nullptr;
  // A failure has to stop the test here, since library would still be null when the next line
  // dereferences it.
  ASSERT_TRUE(find_view(doc, {"and2", "symbol", ""}, view, cell, library));
  EXPECT_EQ(library->GetName(), "first");
}

TEST(EdifFixedValues, InversePairs) {
  // Names with a # of their own, and the empty one, must survive the round trip: "x#0" with
  // display 2 has to come back as "x#0" and 2. The index starts at -1, which no display uses, so a
  // parse that leaves it unset fails.
  for (const char* name : {"Value", "PFD_PINNUMBER", "a#b", "x#0", ""}) {
    for (int display : {0, 1, 2, 17}) {
      std::string parsed;
      int index = -1;
      parse_attribute_label(prepare_attribute_label(name, display), parsed, index);
      EXPECT_EQ(parsed, name) << name << ' ' << display;
      EXPECT_EQ(index, display) << name << ' ' << display;
    }
  }
  EXPECT_EQ(prepare_attribute_label("Value", 0), "Value");
  for (int font : {0, 1, 12, 999}) EXPECT_EQ(get_sk_font_id(prepare_sk_fontname(font)), font);
  // Wrong case, a missing or non-numeric number, a leading zero and a value too large for a 32-bit
  // int all give 0. That is also the id of font 0, so callers can't tell the two apart.
  for (const char* face : {"Arial", "FONT_", "FONT_x", "FONT_07", "font_3", "FONT_99999999999"})
    EXPECT_EQ(get_sk_font_id(face), 0) << face;
}

TEST(EdifFixedValues, AttributeTextsAreFoundAgainUnderTheirName) {
  for (const char* name : {"Value", "REFDES", "#"}) {
    for (int display : {0, 3}) {
      const int type = get_port_property_type(name);
      // Names of type kPinNumber all come back as PFD_PINNUMBER, so the original spelling isn't
      // kept for them.
      const std::string expected = type == IText::kPinNumber ? "PFD_PINNUMBER" : name;
      EXPECT_EQ(get_text_property_name(type, prepare_attribute_label(name, display)), expected) << name;
    }
  }
  EXPECT_EQ(get_text_property_name(IText::kFree, "Value"), "");
}

TEST(EdifFixedValues, Tables) {
  for (auto [name, internal] : std::vector<std::pair<const char*, bool>>{
           {"$1N2", true}, {"$12I0", true}, {"$3P45", true}, {"$N2", false}, {"$1N", false}, {"1N2", false},
           {"$1X2", false}, {"$1N2a", false}, {"$1n2", false}, {"", false}})
    EXPECT_EQ(is_sk_internal_name(name), internal) << name;
  // Case doesn't matter, and an unknown value such as PWR gives -1, the same as having no PinType
  // at all.
  for (auto [value, direction] : std::vector<std::pair<const char*, int>>{
           {"IN", 0}, {"input", 0}, {"OUT", 1}, {"Output", 1}, {"BI", 2}, {"BIDIR", 2}, {"inout", 2}, {"PWR", -1}}) {
    CAttributes attributes;
    attributes.insertAttribute(CAttribute("PinType", value, 3, 0, false, 0));
    EXPECT_EQ(get_port_direction(attributes), direction) << value;
  }
  EXPECT_EQ(get_port_direction(CAttributes()), -1);
  // Both sides must fit: 11001 is one unit too wide for size 0, and 20000 x 5000 gets size 2 for
  // its width alone. Sheets beyond the largest size stay at 4.
  for (auto [w, h, size] : std::vector<std::tuple<int, int, int>>{
           {0, 0, 0}, {11000, 8500, 0}, {11001, 8500, 1}, {20000, 5000, 2}, {44000, 34000, 4}, {90000, 1, 4}})
    EXPECT_EQ(get_sheet_size_type(w, h), size) << w << 'x' << h;
  EXPECT_TRUE(get_default_forward_pcb(1));
  EXPECT_FALSE(get_default_forward_pcb(0));
  EXPECT_FALSE(get_default_forward_pcb(2));
  EXPECT_EQ(variant2descr(3), "Variant 3");
  EXPECT_EQ(format2owner(7), 2);
  EXPECT_EQ(symbolName2import("a b"), "a b");
}

TEST(EdifSymbol, VariantsLabelsAndPortLabelUpdate) {
  CSymbol s("s");
  EXPECT_EQ(find_symbol_label(s), kNoItem);
  auto port = CreatePort("CLK");
  // The symbol owns the port from here on and port is left empty, so the test goes on through the
  // reference to the held item.
  CPort& held = static_cast<CPort&>(*s.takeoverItem(std::move(port), kNoItem));
  for (auto [type, variant] : std::vector<std::pair<IText::EType, int>>{
           {IText::kPinLabel, 0}, {IText::kPinLabel, 2}, {IText::kProperty, 0}}) {
    auto text = CreateText("old", {});
    text->SetType(type);
    text->SetVariantNumber(variant);
    text->SetOwnerId(held.GetId());
    held.AttachText(s.takeoverItem(std::move(text), kNoItem)->GetId());
  }
  // This label belongs to the port and goes in before the free one, so find_symbol_label has to
  // skip labels with an owner instead of taking the first of the right type.
  auto owned = CreateText("owned", {});
  owned->SetType(IText::kSymbolLabel);
  owned->SetOwnerId(held.GetId());
  s.takeoverItem(std::move(owned), kNoItem);
  auto label = CreateText("s", {});
  label->SetType(IText::kSymbolLabel);
  const HITEM labelId = s.takeoverItem(std::move(label), kNoItem)->GetId();
  EXPECT_EQ(find_symbol_label(s), labelId);

  CUpdatePortLabels update(s);
  s.accept(update);
  std::vector<std::string> texts;
  for (HITEM id : held.GetAttachedTexts()) texts.push_back(static_cast<CText*>(s.getItem(id))->GetText());
  EXPECT_EQ(texts, (std::vector<std::string>{"CLK", "old", "old"}));  // only the pin label of variant 0

  // Variant 0 isn't listed: of the items above, only the pin label with number 2 adds an entry.
  set_variants(s, gather_variants_from_items(s));
  EXPECT_EQ(get_variants(s), std::vector<int>{2});
}

TEST(EdifGraphics, StyleSetAndReadBack) {
  IGraphicsAttr graphics;
  EXPECT_FALSE(HasGraphStyle(graphics));
  EXPECT_EQ(GetGraphStyle(graphics), CGraphStyle());
  const CGraphStyle style(2, 0, cpp::CColor(1, 2, 3), 4);
  SetGraphStyle(graphics, style);
  EXPECT_TRUE(HasGraphStyle(graphics));
  EXPECT_EQ(GetGraphStyle(graphics), style);
  // Without a brush the fill style reads as 3, whatever style was set before.
  graphics.SetBrush(std::nullopt);
  EXPECT_EQ(GetGraphStyle(graphics).fillStyle, 3);
}

}  // namespace
}  // namespace edif
