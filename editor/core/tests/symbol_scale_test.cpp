// Scaling a symbol: coordinates multiplied and rounded, as one undo step.
#include "editor/SymbolScale.h"

#include <gtest/gtest.h>

#include "edif/document.h"
#include "editor_test/host.h"

namespace {

class Scale : public editortest::HostFixture {
 protected:
  // The odd coordinates are chosen so that a factor of 1.5 yields halves, both positive and
  // negative. The text comes last, which the refusal test relies on when it looks for "Add text"
  // as the newest undo step.
  void SetUp() override {
    HostFixture::SetUp();
    Tcl("symbol new S");
    Tcl("symbol rect 0 0 5 7");
    Tcl("symbol line -5 1 3 3");
    Tcl("symbol pin add P -5 1 180 5");
    Tcl("symbol text 1 -1 label");
  }
  // Every coordinate of the active symbol, in item order.
  std::string Geometry() const {
    const edif::CSymbol& symbol = *instance->getActiveDocument()->activeSymbolPtr();
    std::string text;
    const auto point = [&](const cpp::CPoint& p) { text += std::to_string(p.x) + "," + std::to_string(p.y) + " "; };
    for (const auto& item : symbol.GetItems()) {
      // An item of a kind not tested for here adds nothing to the text, so a new kind in SetUp
      // needs its own branch.
      if (const auto* rect = dynamic_cast<const edif::CRect*>(item.get())) {
        text += "rect ";
        point(rect->GetBox().GetMin()), point(rect->GetBox().GetMax());
      } else if (const auto* line = dynamic_cast<const edif::CLine*>(item.get())) {
        text += "line ";
        for (const auto& p : line->GetPoints()) point(p);
      } else if (const auto* port = dynamic_cast<const edif::CPort*>(item.get())) {
        text += "pin ";
        point(port->GetConnection());
        text += std::to_string(port->GetLength()) + " ";
        // The unchecked cast relies on a pin's first item being its line.
        for (const auto& p : static_cast<const edif::CLine&>(*port->Items().GetItems().front()).GetPoints()) point(p);
      } else if (const auto* label = dynamic_cast<const edif::CText*>(item.get())) {
        text += "text ";
        point(label->GetOrigin());
      }
    }
    text += "outline ";
    point(symbol.OutlineGet().GetMin()), point(symbol.OutlineGet().GetMax());
    return text;
  }
};

TEST_F(Scale, MultipliesEveryCoordinateAsOneStep) {
  const std::string before = Geometry();
  ASSERT_TRUE(se::exec_symbol_scale(3));
  // The outline starts at y 0 although the text sits at 3,-3: the text's origin does not widen it.
  EXPECT_EQ(Geometry(),
            "rect 0,0 15,21 line -15,3 9,9 pin -15,3 15 0,3 -15,3 text 3,-3 outline -15,0 15,21 ");
  EXPECT_EQ(instance->getActiveDocument()->historyGet().undoDescriptions(1), std::vector<std::string>{"Scale by 3"});
  // A single undo has to bring back all items and the outline together.
  ASSERT_EQ(Tcl("symbol undo"), "");
  EXPECT_EQ(Geometry(), before);
}

TEST_F(Scale, RoundsHalvesDown) {
  // Halves go towards minus infinity, not away from zero: 4.5 gives 4 and -1.5 gives -2. The pin's
  // length is rounded by itself, 7.5 to 7, while its line runs from 0 to -8.
  ASSERT_TRUE(se::exec_symbol_scale(1.5));
  // 7.5 gives 7 and -7.5 gives -8; 10.5 gives 10 and 1.5 gives 1.
  EXPECT_EQ(Geometry(),
            "rect 0,0 7,10 line -8,1 4,4 pin -8,1 7 0,1 -8,1 text 1,-2 outline -8,0 7,10 ");
}

TEST_F(Scale, RefusesAFactorThatIsNotPositive) {
  const std::string before = Geometry();
  // Errors are gathered between these two calls so that they can be counted afterwards, one for
  // each refused factor.
  instance->tclGet()->BeginGathering();
  EXPECT_FALSE(se::exec_symbol_scale(0));
  EXPECT_FALSE(se::exec_symbol_scale(-2));
  instance->tclGet()->EndGathering();
  EXPECT_EQ(instance->tclGet()->TakeErrors().size(), 2u);
  EXPECT_EQ(Geometry(), before);
  EXPECT_EQ(instance->getActiveDocument()->historyGet().undoDescriptions(1), std::vector<std::string>{"Add text"});
}

}  // namespace
