// Attributes exported as A and U records: owners, displays placed by their
// labels or hidden at the default point, case rules, the label map.
#include "translate/attributes.h"

#include <gtest/gtest.h>

#include "app/export_config.h"
#include "edif/helpers.h"

namespace {

using cpp::CPoint;

// Holds the case setting for one scope. The configuration is shared by the whole process, so the
// destructor must put it back or later tests would see the changed case rules. It resets all three
// flags to false instead of restoring earlier values.
class CaseSetting {
 public:
  explicit CaseSetting(bool sensitive) { sk::CExportConfig::Instance().Set(sensitive, false, false); }
  ~CaseSetting() { sk::CExportConfig::Instance().Set(false, false, false); }
};

// Scale 1 keeps the numbers readable: only the sign of y changes, so a label at (10, 20) is
// expected at (10, -20).
const sk::CSymeditSymbolTranslator kTrans(1.0, 1.0);

// The symbol takes ownership of the text, and the returned reference points into the symbol. It
// stays usable for further settings, such as an angle or a pin name, as long as the symbol keeps
// the item.
edif::CText& AddLabel(edif::CSymbol& symbol, const std::string& string, const CPoint& at, edif::HITEM owner = 0,
                      int type = edif::IText::kProperty, int variant = 0) {
  auto text = edif::CreateText(string, at);
  text->SetType(static_cast<edif::IText::EType>(type));
  text->SetOwnerId(owner);
  text->SetVariantNumber(variant);
  return static_cast<edif::CText&>(*symbol.takeoverItem(std::move(text), edif::kNoItem));
}

// The order is x, y, font size, orientation, origin, visibility; the expected lists below rely on
// it.
std::vector<int> Fields(const sk::CAttribute& attribute) {
  const sk::Attr& a = *attribute.GetLine();
  return {a.x, a.y, a.fontSize, a.orientation, a.origin, a.visibility};
}

// The map refers to the symbol's own texts, so the symbol must outlive it, and labels have to be
// added before this call to be found.
sk::LabelMap Labels(const edif::CSymbol& symbol) {
  sk::LabelMap map;
  sk::CLabelVisitor visitor(&map);
  symbol.accept(visitor);
  return map;
}

// The values come out in upper case because the case setting is off by default. No labels are
// passed, and the item kind yields A records, where the whole kind in the next test yields U
// records.
TEST(Attributes, OnlyOwnersZeroAndTwoAreExported) {
  edif::CAttributes attributes;
  for (int owner : {0, 1, 2, 3}) attributes.insertAttribute(edif::CAttribute("O" + std::to_string(owner), "v", owner, 0, true, 1));
  sk::AttributeList target;
  const edif::CSymbol symbol;
  sk::ExportAttributes(symbol, attributes, {}, kTrans, {0, 0}, nullptr, target, sk::AttributeKind::kItem);
  ASSERT_EQ(target.size(), 2u);
  EXPECT_EQ(target[0]->GetLine()->text, "O0=V");
  EXPECT_EQ(target[1]->GetLine()->text, "O2=V");
  EXPECT_NE(dynamic_cast<sk::A_line*>(target[0]->GetLine()), nullptr);
}

// Displays 0 and 2 have labels and display 1 has none. All three must still be written, in display
// order, so a missing label hides a display but never drops it or shifts the others.
TEST(Attributes, DisplaysPlacedByTheirLabelsOthersHiddenAtTheDefaultPoint) {
  edif::CSymbol symbol;
  edif::CText& first = AddLabel(symbol, edif::prepare_attribute_label("VAL", 0), {10, 20});
  // Angle 90 is expected as orientation 3 and justification (2, 1) as origin 8. The label of
  // display 2 sets neither and gives 0 and 1.
  first.SetAngle(90);
  first.SetJustification(2, 1);
  AddLabel(symbol, edif::prepare_attribute_label("VAL", 2), {30, 40});
  edif::CAttribute attribute("VAL", "1k", 0, 0, true, edif::CAttribute::kVisibilityValue);
  attribute.AddDisplay("2k", edif::CAttribute::kVisibilityBoth);
  attribute.AddDisplay("3k", edif::CAttribute::kVisibilityName);
  edif::CAttributes attributes;
  attributes.insertAttribute(attribute);

  const sk::LabelMap map = Labels(symbol);
  sk::AttributeList target;
  sk::ExportAttributes(symbol, attributes, {}, kTrans, {5, 5}, sk::FindLabels(map, 0), target,
                       sk::AttributeKind::kWhole);
  ASSERT_EQ(target.size(), 3u);
  EXPECT_NE(dynamic_cast<sk::U_line*>(target[0]->GetLine()), nullptr);
  EXPECT_EQ(Fields(*target[0]), (std::vector<int>{10, -20, 12, 3, 8, 2}));  // no font: size 12
  EXPECT_EQ(target[0]->GetLine()->text, "VAL=1K");
  // Without a label the default point (5, 5) is used with size 10, and visibility becomes 0
  // although the display asks for both name and value.
  EXPECT_EQ(Fields(*target[1]), (std::vector<int>{5, -5, 10, 0, 1, 0}));
  EXPECT_EQ(target[1]->GetLine()->text, "VAL=2K");
  EXPECT_EQ(target[1]->GetFontStyle(), nullptr);
  EXPECT_EQ(Fields(*target[2]), (std::vector<int>{30, -40, 12, 0, 1, 3}));
  EXPECT_EQ(target[2]->GetLine()->text, "VAL=3K");
}

struct CaseRow {
  const char* name;
  bool sensitive;
  bool kept;
  const char* attributeName;
  const char* value;
  const char* text;
};

class CaseRules : public ::testing::TestWithParam<CaseRow> {};

TEST_P(CaseRules, NamesAndValues) {
  // Must live to the end of the test body, since the export reads the setting while it runs.
  const CaseSetting setting(GetParam().sensitive);
  sk::CaseKeptNames kept;
  if (GetParam().kept) kept.insert(GetParam().attributeName);
  edif::CAttributes attributes;
  attributes.insertAttribute(edif::CAttribute(GetParam().attributeName, GetParam().value, 2, 0, true, 1));
  sk::AttributeList target;
  sk::ExportUnplacedAttributes(attributes, kept, {0, 0}, kTrans, target);
  ASSERT_EQ(target.size(), 1u);
  EXPECT_EQ(target[0]->GetLine()->text, GetParam().text);
}

// With case sensitivity off, the name is always raised to upper case and a kept name protects only
// its value. With it on, both stay as written and the kept list changes nothing. An empty value
// still leaves the equals sign.
const CaseRow kCaseRows[] = {
    {"UpperCased", false, false, "Value", "10k", "VALUE=10K"},
    {"CaseKeptValue", false, true, "Value", "10k", "VALUE=10k"},
    {"CaseSensitive", true, false, "Value", "10k", "Value=10k"},
    {"CaseSensitiveAndKept", true, true, "Value", "10k", "Value=10k"},
    {"EmptyValue", false, false, "Name", "", "NAME="},
};

INSTANTIATE_TEST_SUITE_P(Settings, CaseRules, ::testing::ValuesIn(kCaseRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Four texts share owner 4, but one entry remains: the second "X" replaces the first, "Y" fails on
// its type and "Z" on its variant 2. An owner without labels gives null, not an empty map.
TEST(LabelMap, LastTextOfAStringWinsOtherTypesAndVariantsNeverPlace) {
  edif::CSymbol symbol;
  AddLabel(symbol, "X", {1, 1}, 4);
  const edif::CText& last = AddLabel(symbol, "X", {2, 2}, 4);
  AddLabel(symbol, "Y", {3, 3}, 4, edif::IText::kFree);
  AddLabel(symbol, "Z", {4, 4}, 4, edif::IText::kProperty, 2);
  const sk::LabelMap map = Labels(symbol);
  const sk::OwnerLabels* labels = sk::FindLabels(map, 4);
  ASSERT_NE(labels, nullptr);
  EXPECT_EQ(labels->size(), 1u);
  EXPECT_EQ(labels->at("X"), &last);
  EXPECT_EQ(sk::FindLabels(map, 0), nullptr);
}

// Both labels have owner 4, so only the pin name tells them apart. Unlike FindLabels, an unknown
// owner gives an empty result here, not null.
TEST(LabelMap, PinLabelsByTheirPinName) {
  edif::CSymbol symbol;
  AddLabel(symbol, "#", {1, 1}, 4).SetPinName("A");
  AddLabel(symbol, "PINTYPE", {1, 1}, 4).SetPinName("B");
  const sk::LabelMap map = Labels(symbol);
  const sk::OwnerLabels labels = sk::FindPinLabels(map, 4, "A");
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels.count("#"), 1u);
  EXPECT_TRUE(sk::FindPinLabels(map, 9, "A").empty());
}

// Each call appends one record. The first takes the label's place and size 12; the second has no
// label, so it falls back to (3, 4), size 10 and visibility 0, even though the attribute shows its
// value.
TEST(Attributes, OneDisplayPlacedOrNot) {
  edif::CSymbol symbol;
  const edif::CText& label = AddLabel(symbol, "#", {7, 8});
  const edif::CAttribute attribute("#", "12", 2, 0, true, edif::CAttribute::kVisibilityValue);
  sk::AttributeList target;
  sk::ExportAttributeDisplay(symbol, attribute, {}, kTrans, &label, {0, 0}, 0, target);
  sk::ExportAttributeDisplay(symbol, attribute, {}, kTrans, nullptr, {3, 4}, 0, target);
  ASSERT_EQ(target.size(), 2u);
  EXPECT_EQ(Fields(*target[0]), (std::vector<int>{7, -8, 12, 0, 1, 2}));
  EXPECT_EQ(Fields(*target[1]), (std::vector<int>{3, -4, 10, 0, 1, 0}));
}

}  // namespace
