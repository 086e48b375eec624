/*
 * Builds one design in memory and checks which attributes of its block and components become
 * generics, under which name and with which value. Raw attribute names are normalised, internal
 * ones are dropped, and of several kinds of one name a single one is kept; Texts then flattens the
 * result for comparison. The registry tests add a second path: once components are registered,
 * GetCompGenerics also lists names known only from others of the same kind, so registration has to
 * come first.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <hdl/module.h>
#include <hdl/names.h>

#include "verinet_fixture.h"
#include "verinet/attributes.h"
#include "verinet/generics.h"
#include "verinet/options.h"

namespace {

using Kelmar::AT_DEFINITION;
using Kelmar::AT_INSTANCE;
using Kelmar::AT_OCCURRENCE;

// name=value of every generic, in order.
std::vector<std::string> Texts(const GenericList& generics) {
  // A vector keeps the order of the generics, so the comparisons fail on a changed order as well
  // as on a changed value.
  std::vector<std::string> texts;
  for (const auto& generic : generics) texts.push_back(generic->GetNameObject()->GetName() + "=" + generic->GetValue());
  return texts;
}

// Components with attributes, in a folder without mapping files.
class Generics : public FreshRunInFolder {
 protected:
  void SetUp() override {
    FreshRunInFolder::SetUp();
    InstallVerilogFactory();
    Kelmar::DesignBuilder design;
    auto top = design.AddBlock("top").Attr("CLOCK", "10").Attr("$$Internal___x", "no");
    top.AddComp("A", "a").Attr("$$NotCommonProperty_RANGE", "8");
    top.AddComp("B", "b").Attr("RANGE", "1", AT_DEFINITION).Attr("$$NotCommonProperty_RANGE", "3", AT_OCCURRENCE);
    // C mixes what must be told apart: an internal name that is dropped, $$Internal_ID that passes
    // as ID, a single occurrence attribute, and a value with a real line feed.
    top.AddComp("C", "c")
        .Attr("$$Internal_702 HDL Top Level", "x")
        .Attr("$$Internal_ID", "7")
        .Attr("DEPTH", "16")
        .Attr("WIDTH", "8", AT_OCCURRENCE)
        .Attr("NOTE", "a\nb");
    top.AddComp("D", "d").Attr("EXCLUDE", "Yes");
    top.AddComp("E", "e").Attr("Exclude", "").Attr("EXCLUDE", "Shunt");
    // Both have the symbol res, but only R1 has TOL. That gap is what the registry has to fill for
    // R2.
    top.AddComp("R1", "res").Attr("VALUE", "1k").Attr("TOL", "5%");
    top.AddComp("R2", "res").Attr("VALUE", "2k");
    // A long list of attributes, the kinds of one name given in both orders.
    auto many = top.AddComp("M", "m").Attr("$$NotCommonProperty_RANGE", "3", AT_OCCURRENCE).Attr("RANGE", "1");
    for (int i = 0; i < 40; ++i) many.Attr("P" + std::to_string(i), std::to_string(i));
    many.Attr("WIDTH", "2", AT_OCCURRENCE).Attr("$$NotCommonProperty_WIDTH", "1", AT_DEFINITION);
    // googletest skips the test body after a fatal failure in SetUp, so no test runs on a design
    // that did not open.
    ASSERT_TRUE(design_.Open(design));
    block_ = design_.Block("top");
    comps_ = design_.Comps("top");
  }

  TestDesign design_;
  Kelmar::ContainerT<Kelmar::IBlock> block_;
  std::map<std::string, Kelmar::ContainerT<Kelmar::IComp>> comps_;
};

TEST_F(Generics, NotCommonPropertyIsTheSameAttribute) {
  EXPECT_EQ(GetCompAttribute(comps_["A"], "RANGE"), "8");
  EXPECT_EQ(Texts(GetCompGenerics(comps_["A"], false)), (std::vector<std::string>{"RANGE=8"}));
}

TEST_F(Generics, TheGreatestKindWins) {
  // RANGE is 1 as a definition and 3 as an occurrence; the occurrence outranks it, and the raw
  // prefix does not make it a separate name.
  EXPECT_EQ(Texts(GetCompGenerics(comps_["B"], false)), (std::vector<std::string>{"RANGE=3"}));
  EXPECT_EQ(GetCompAttributes(comps_["B"]).size(), 1u);
}

TEST_F(Generics, TheGreatestKindWinsOnALongListToo) {
  const std::vector<Kelmar::Attribute> kept = GetCompAttributes(comps_["M"]);
  // M is given 2 + 40 + 2 = 44 attributes, and the two pairs shrink to one each, leaving 42. The
  // names checked below are raw ones, so they show which of each pair was kept: the occurrence,
  // though it was given first both times.
  ASSERT_EQ(kept.size(), 42u);
  EXPECT_EQ(kept.front().GetName().str(), "$$NotCommonProperty_RANGE");
  EXPECT_EQ(kept.back().GetName().str(), "WIDTH");
}

TEST_F(Generics, InternalAttributesAreNoGenericsAndLineFeedsAreEscaped) {
  // The line feed in NOTE comes out as two characters, a backslash and an n. With the flag set to
  // true only the occurrence attribute WIDTH is left.
  EXPECT_EQ(Texts(GetCompGenerics(comps_["C"], false)),
            (std::vector<std::string>{"ID=7", "DEPTH=16", "WIDTH=8", "NOTE=a\\nb"}));
  EXPECT_EQ(Texts(GetCompGenerics(comps_["C"], true)), (std::vector<std::string>{"WIDTH=8"}));
  EXPECT_EQ(Texts(GetBlockGenerics(block_)), (std::vector<std::string>{"CLOCK=10"}));
}

TEST_F(Generics, TheFilterPassesOnlyItsNames) {
  CGenericsSettings::Instance().Configure(true, true, "WIDTH");
  EXPECT_EQ(Texts(GetCompGenerics(comps_["C"], false)), (std::vector<std::string>{"WIDTH=8"}));
}

TEST_F(Generics, AnyCaseAsksAgainInUpperCase) {
  EXPECT_EQ(GetCompAttributeAnyCase(comps_["D"], "Exclude"), "Yes");
  EXPECT_EQ(GetCompAttributeAnyCase(comps_["E"], "Exclude"), "Shunt");  // exists, but empty
  // The exact lookup stops at the empty value, while the any-case one goes on to EXCLUDE. With
  // neither spelling present the answer is empty too.
  EXPECT_EQ(GetCompAttribute(comps_["E"], "Exclude"), "");
  EXPECT_EQ(GetCompAttributeAnyCase(comps_["A"], "Exclude"), "");
}

TEST_F(Generics, ComponentsOfOneKindCarryTheSameParameterNames) {
  auto& registry = kelmar2hdl::CCompManager::Instance();
  for (const char* label : {"R1", "R2"}) {
    Kelmar::Index index;
    comps_[label]->GetIndex(index);
    registry.AddComp(index, LegalizeName("res"), Kelmar::Index());
    EXPECT_TRUE(registry.IsRegistered(index));
    EXPECT_EQ(registry.GetModel(index), nullptr);  // the mapping files name no model
  }
  EXPECT_EQ(registry.GetAttributeNames("res", Kelmar::Index()), (std::set<std::string>{"TOL", "VALUE"}));
  // R2's own attribute comes first, then TOL with an empty value, taken from the names registered
  // through R1.
  EXPECT_EQ(Texts(GetCompGenerics(comps_["R2"], false)), (std::vector<std::string>{"VALUE=2k", "TOL="}));
  EXPECT_EQ(Texts(GetCompGenerics(comps_["R1"], false)), (std::vector<std::string>{"VALUE=1k", "TOL=5%"}));
  // Another kind knows nothing of them.
  EXPECT_TRUE(registry.GetAttributeNames("res", Kelmar::Index(1, 1, 2)).empty());
}

TEST_F(Generics, TheRegistryTakesTheParameterNamesOfEveryKind) {
  auto& registry = kelmar2hdl::CCompManager::Instance();
  // All components are registered before any name is checked. R2's generics match the set for res
  // only once R1 has brought in TOL.
  for (const auto& [label, comp] : comps_) {
    Kelmar::String symbol;
    comp->GetName(symbol);
    registry.AddComp(comp, LegalizeName(symbol.str()), Kelmar::Index());
  }
  // Internal attributes give none; a name of two kinds gives one.
  EXPECT_EQ(registry.GetAttributeNames("c", Kelmar::Index()), (std::set<std::string>{"DEPTH", "ID", "NOTE", "WIDTH"}));
  EXPECT_EQ(registry.GetAttributeNames("b", Kelmar::Index()), (std::set<std::string>{"RANGE"}));
  EXPECT_EQ(registry.GetAttributeNames("res", Kelmar::Index()), (std::set<std::string>{"TOL", "VALUE"}));
  std::set<std::string> many{"RANGE", "WIDTH"};
  for (int i = 0; i < 40; ++i) many.insert("P" + std::to_string(i));
  EXPECT_EQ(registry.GetAttributeNames("m", Kelmar::Index()), many);
  // What a component's generics are named after the registry has them.
  for (const auto& [label, comp] : comps_) {
    Kelmar::String symbol;
    comp->GetName(symbol);
    // A set, because only the names matter here and the registry returns them sorted.
    std::set<std::string> names;
    for (const auto& generic : GetCompGenerics(comp, false)) names.insert(generic->GetNameObject()->GetName());
    EXPECT_EQ(registry.GetAttributeNames(LegalizeName(symbol.str()), Kelmar::Index()), names) << label;
  }
}

TEST(AttributeNames, NormaliseAndInternal) {
  EXPECT_EQ(NormalizeAttributeName("$$NotCommonProperty_RANGE"), "RANGE");
  EXPECT_EQ(NormalizeAttributeName("$$Internal_ID"), "ID");
  // Two dollar signs alone are no prefix: without an underscore nothing is cut off. PLAIN_NAME has
  // an underscore but no dollar signs and stays whole as well.
  EXPECT_EQ(NormalizeAttributeName("$$NOUNDERSCORE"), "$$NOUNDERSCORE");
  EXPECT_EQ(NormalizeAttributeName("PLAIN_NAME"), "PLAIN_NAME");
  EXPECT_TRUE(IsInternalAttribute("$$Internal___x"));
  EXPECT_TRUE(IsInternalAttribute("$$Internal_702 HDL Top Level"));
  EXPECT_FALSE(IsInternalAttribute("$$Internal_ID"));
}

}  // namespace
