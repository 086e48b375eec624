// Figures compared by geometry and paired into outline-and-fill figures.
#include "translate/figures.h"

#include <gtest/gtest.h>

namespace {

using cpp::CPoint;

struct Shape {
  std::shared_ptr<sk::IGraph> graph;
  int fill;  // the Q record's fill style; -1: no Q record
};

sk::FigureList MakeFigures(const std::vector<Shape>& shapes) {
  sk::FigureList figures;
  for (const Shape& shape : shapes) {
    auto figure = std::make_shared<sk::CFigure>(shape.graph);
    // A fill of -1 leaves the figure without any style object, which differs from a Q record with
    // fill 0. Fill 0 makes a figure an outline; a positive value makes it a fill.
    if (shape.fill >= 0) {
      auto style = std::make_shared<sk::CGraphStyle>();
      style->SetGraphAttr(std::make_shared<sk::Q_line>(4, shape.fill, 1));
      figure->SetStyle(style);
    }
    figures.push_back(figure);
  }
  return figures;
}

// Every call builds a new object, so two boxes in a case can only match by geometry, never by
// being the same pointer.
std::shared_ptr<sk::IGraph> Box() { return std::make_shared<sk::b_line>(0, 0, 10, 20); }
std::shared_ptr<sk::IGraph> Circle() { return std::make_shared<sk::c_line>(5, 5, 3); }
std::shared_ptr<sk::IGraph> Text(const char* text) {
  return std::make_shared<sk::CText>(std::make_shared<sk::T_line>(1, 2, 12, 0, 1, text));
}

// A merged figure by positions: the figure whose graphic it holds, and the
// figures whose Q records are its outline and fill (-1: none).
struct Expected {
  int graph, outline, fill;
};

struct MergeCase {
  const char* name;
  std::vector<Shape> shapes;
  std::vector<Expected> merged;
};

class Merge : public ::testing::TestWithParam<MergeCase> {};

TEST_P(Merge, PairsEqualFigures) {
  const sk::FigureList figures = MakeFigures(GetParam().shapes);
  std::vector<sk::CMergedFigure> merged;
  MergeFigures(figures, merged);
  // Follows the style without a check, so an expected outline or fill must name a figure that has
  // a Q record.
  auto q = [&](int position) { return position < 0 ? nullptr : figures[position]->GetStyle()->GetGraphAttr(); };
  ASSERT_EQ(merged.size(), GetParam().merged.size());
  for (std::size_t i = 0; i < merged.size(); ++i) {
    const Expected& e = GetParam().merged[i];
    // Compares pointers, which shows that the merged figure holds the graphic of the first of the
    // two equal figures and not an equal copy.
    EXPECT_EQ(merged[i].GetGraph(), figures[e.graph]->GetGraph()) << i;
    EXPECT_EQ(merged[i].GetOutlineAttr(), q(e.outline)) << i;
    EXPECT_EQ(merged[i].GetFillAttr(), q(e.fill)) << i;
  }
}

// The first figure opens an entry and the next equal one completes it. Of two fills the later
// becomes the outline, so TwoFills gives outline 1 and fill 0; of two outlines the later is
// dropped. An entry takes one partner only: in ThreeEqual the third circle starts its own. Entries
// follow the order of their first figures, even with others in between. Polylines are compared
// point by point in stored order, so a reversed one does not match.
const MergeCase kMergeCases[] = {
    {"OutlineThenFill", {{Box(), 0}, {Box(), 2}}, {{0, 0, 1}}},
    {"FillThenOutline", {{Box(), 2}, {Box(), 0}}, {{0, 1, 0}}},
    {"TwoFills", {{Box(), 2}, {Box(), 7}}, {{0, 1, 0}}},
    {"FillThenNone", {{Box(), 2}, {Box(), -1}}, {{0, -1, 0}}},
    {"TwoOutlines", {{Box(), 0}, {Box(), 0}}, {{0, 0, -1}}},
    {"OutlineThenNone", {{Box(), 0}, {Box(), -1}}, {{0, 0, -1}}},
    {"NoneThenOutline", {{Box(), -1}, {Box(), 0}}, {{0, 1, -1}}},
    {"NoneThenFill", {{Box(), -1}, {Box(), 2}}, {{0, -1, 1}}},
    {"NoneTwice", {{Box(), -1}, {Box(), -1}}, {{0, -1, -1}}},
    {"ThreeEqual", {{Circle(), 0}, {Circle(), 2}, {Circle(), 3}}, {{0, 0, 1}, {2, -1, 2}}},
    {"PairAcrossOthers", {{Box(), 0}, {Circle(), 0}, {Box(), 2}}, {{0, 0, 2}, {1, 1, -1}}},
    {"NoneEqual", {{Box(), 0}, {Circle(), 5}, {Text("A"), -1}}, {{0, 0, -1}, {1, -1, 1}, {2, -1, -1}}},
    {"ReversedPolylines",
     {{std::make_shared<sk::l_line>(std::vector<CPoint>{{0, 0}, {5, 5}, {9, 0}}), 0},
      {std::make_shared<sk::l_line>(std::vector<CPoint>{{9, 0}, {5, 5}, {0, 0}}), 2}},
     {{0, 0, -1}, {1, -1, 1}}},
    {"EqualTexts", {{Text("A"), 0}, {Text("A"), 2}}, {{0, 0, 1}}},
};

INSTANTIATE_TEST_SUITE_P(Figures, Merge, ::testing::ValuesIn(kMergeCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct EqualCase {
  const char* name;
  std::shared_ptr<sk::IGraph> a, b;
  bool equal;
};

class Equal : public ::testing::TestWithParam<EqualCase> {};

// Both orders are tried, since the answer must not depend on which figure comes first. Neither
// figure has a Q record, so only the graphics can decide.
TEST_P(Equal, ComparesKindAndGeometry) {
  const sk::FigureList figures = MakeFigures({{GetParam().a, -1}, {GetParam().b, -1}});
  EXPECT_EQ(FiguresEqual(figures, 0, 1), GetParam().equal);
  EXPECT_EQ(FiguresEqual(figures, 1, 0), GetParam().equal);
}

std::shared_ptr<sk::IGraph> TextAt(int x, int size, int orientation, int origin, const char* text) {
  return std::make_shared<sk::CText>(std::make_shared<sk::T_line>(x, 2, size, orientation, origin, text));
}

// Each text pair changes a single field, so a failing case names the comparison that is missing.
// BoxAndPolyline uses the same four numbers for both and differs in kind alone.
// PolylinesOfOtherLength agrees on every point of the shorter list, so the lengths have to be
// compared too.
const EqualCase kEqualCases[] = {
    {"Arcs", std::make_shared<sk::a_line>(1, 2, 3, 4, 5, 6), std::make_shared<sk::a_line>(1, 2, 3, 4, 5, 6), true},
    {"ArcsLastCoordinate", std::make_shared<sk::a_line>(1, 2, 3, 4, 5, 6),
     std::make_shared<sk::a_line>(1, 2, 3, 4, 5, 7), false},
    {"BoxesOneCorner", std::make_shared<sk::b_line>(0, 0, 10, 20), std::make_shared<sk::b_line>(0, 0, 10, 21), false},
    {"CirclesRadius", std::make_shared<sk::c_line>(5, 5, 3), std::make_shared<sk::c_line>(5, 5, 4), false},
    {"PolylinesOfOtherLength", std::make_shared<sk::l_line>(std::vector<CPoint>{{0, 0}, {1, 1}}),
     std::make_shared<sk::l_line>(std::vector<CPoint>{{0, 0}, {1, 1}, {1, 1}}), false},
    {"BoxAndPolyline", std::make_shared<sk::b_line>(0, 0, 1, 1),
     std::make_shared<sk::l_line>(std::vector<CPoint>{{0, 0}, {1, 1}}), false},
    {"TextAndCircle", Text("A"), Circle(), false},
    {"TextsByPosition", TextAt(1, 12, 0, 1, "A"), TextAt(2, 12, 0, 1, "A"), false},
    {"TextsBySize", TextAt(1, 12, 0, 1, "A"), TextAt(1, 10, 0, 1, "A"), false},
    {"TextsByOrientation", TextAt(1, 12, 0, 1, "A"), TextAt(1, 12, 1, 1, "A"), false},
    {"TextsByOrigin", TextAt(1, 12, 0, 1, "A"), TextAt(1, 12, 0, 3, "A"), false},
    {"TextsByText", TextAt(1, 12, 0, 1, "A"), TextAt(1, 12, 0, 1, "a"), false},
};

INSTANTIATE_TEST_SUITE_P(Graphics, Equal, ::testing::ValuesIn(kEqualCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Equal, TextVariantsAreNotCompared) {
  auto a = std::make_shared<sk::CText>(std::make_shared<sk::T_line>(1, 2, 12, 0, 1, "A"));
  auto b = std::make_shared<sk::CText>(std::make_shared<sk::T_line>(1, 2, 12, 0, 1, "A"));
  b->SetVariants({std::make_shared<sk::TVRNT_line>(2, 50, 60, 1, 3)});
  // Only b has a variant and a Q record, and the two still count as equal. Fill styles must stay
  // out of the comparison, or an outline could never be paired with its fill.
  EXPECT_TRUE(FiguresEqual(MakeFigures({{a, -1}, {b, 2}}), 0, 1));
}

}  // namespace
