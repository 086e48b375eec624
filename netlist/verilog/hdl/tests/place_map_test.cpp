#include <hdl/place_map.h>

#include <gtest/gtest.h>

#include <string>

#include "model_fixture.h"

using kelmar2hdl::PlaceMap;

namespace {

class PlaceMapOfComponents : public FreshRun {
 protected:
  // The same design twice: the components of both have equal positions and
  // equal Indexes.
  void SetUp() override {
    FreshRun::SetUp();
    Kelmar::DesignBuilder design;
    auto top = design.AddBlock("top");
    for (const char* label : {"R1", "R2", "R3"}) top.AddComp(label, "res");
    ASSERT_TRUE(first_.Open(design));
    ASSERT_TRUE(second_.Open(design));
  }

  TestDesign first_;
  TestDesign second_;
};

TEST_F(PlaceMapOfComponents, AnEntryPerObjectOfEachSnapshot) {
  PlaceMap<int> map;
  const auto mine = first_.Comps("top");
  const auto other = second_.Comps("top");
  EXPECT_EQ(map.Find(*mine.at("R2")), nullptr);
  map[*mine.at("R3")] = 3;
  map[*mine.at("R1")] = 1;
  EXPECT_EQ(map[*mine.at("R2")], 0);  // made with the value type's default
  // The other design's R1 stands at the same place with the same Index: an entry of its own.
  EXPECT_EQ(other.at("R1")->GetPosition(), mine.at("R1")->GetPosition());
  EXPECT_EQ(map.Find(*other.at("R1")), nullptr);
  map[*other.at("R1")] = 10;
  // The symbol's definition has no place: it goes by its Index.
  Kelmar::ContainerT<Kelmar::IComp> definition;
  ASSERT_TRUE(mine.at("R1")->GetDefinition(definition));
  EXPECT_EQ(map.Find(*definition), nullptr);
  map[*definition] = 20;
  for (const auto& [label, value] : {std::pair{"R1", 1}, {"R2", 0}, {"R3", 3}}) {
    ASSERT_NE(map.Find(*mine.at(label)), nullptr) << label;
    EXPECT_EQ(*map.Find(*mine.at(label)), value) << label;
  }
  EXPECT_EQ(*map.Find(*other.at("R1")), 10);
  EXPECT_EQ(*map.Find(*definition), 20);
}

}  // namespace
