// Default styles of library symbols from the settings file.
#include "sk/default_styles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "sk/model.h"
#include "sk/project.h"
#include "sk/saver.h"
#include "testkit/test_files.h"

namespace sk {
namespace {

namespace fs = std::filesystem;

// A figure built from its graph alone starts without a style, which the null check on the page's
// box relies on.
std::shared_ptr<CFigure> Figure(std::shared_ptr<IGraph> graph) { return std::make_shared<CFigure>(std::move(graph)); }

// A library symbol with a box, a circle, a text, an attribute and a labelled
// pin, none styled, and a page with a box of its own.
struct Document {
  CDoc doc;
  CSymbol* symbol = nullptr;
  CPage* page = nullptr;
  // Builds the tree from the inside out. symbol and page are plain pointers that stay valid
  // because doc shares ownership of the objects behind them.
  Document() {
    auto library = std::make_shared<CLibrary>("lib", "lib", 0);
    auto cell = std::make_shared<CCell>("and2");
    auto made = std::make_shared<CSymbol>();
    symbol = made.get();
    auto header = std::make_shared<CHeader>();
    header->SetVersion(std::make_shared<V_line>(52));
    made->SetHeader(header);
    made->AddFigure(Figure(std::make_shared<b_line>(0, 0, 10, 10)));
    made->AddFigure(Figure(std::make_shared<c_line>(5, 5, 2)));
    made->AddFigure(Figure(std::make_shared<CText>(std::make_shared<T_line>(1, 1, 10, 0, 1, "X"))));
    made->AddAttribute(std::make_shared<CAttribute>(std::make_shared<U_line>(0, 0, 10, 0, 1, 0, "REFDES=U?")));
    auto port = std::make_shared<CPort>(std::make_shared<P_line>(1, 0, 0, 5, 0, 0, 2, 0));
    port->SetLabel(std::make_shared<CLabel>(std::make_shared<L_line>(0, 0, 8, 0, 1, 0, 1, 0, "A")));
    made->AddPort(port);
    // Cell and2 and symbol number 1 match the file name and2.1 used in SavedSymbolLoadsAgain.
    cell->SetSymbol(1, made);
    library->AddCell(cell, "and2");
    doc.AddLibrary(library);
    auto diagram = std::make_shared<CDiagram>("top");
    auto sheet = std::make_shared<CPage>();
    page = sheet.get();
    sheet->AddFigure(Figure(std::make_shared<b_line>(0, 0, 1, 1)));
    diagram->AddPage(sheet);
    doc.AddDiagram(diagram);
  }
  // Gives colour, fill and line style as one text. A missing style and a style without graph
  // attributes both read as "none", so callers cannot tell them apart.
  std::string Q(const IStyle* style) const {
    if (!style || !style->GetGraphAttr()) return "none";
    const Q_line& q = *style->GetGraphAttr();
    std::ostringstream out;
    out << q.colorIndex << " " << q.fillStyle << " " << q.lineStyle;
    return out.str();
  }
  // The order is box, circle, text, attribute, pin, pin label. The indexes follow the order of the
  // AddFigure calls in the constructor, so both must change together.
  std::vector<std::string> Styles() const {
    return {Q(symbol->GetFigures()[0]->GetStyle()), Q(symbol->GetFigures()[1]->GetStyle()),
            Q(symbol->GetFigures()[2]->GetStyle()), Q(symbol->GetAttributes()[0]->GetFontStyle()),
            Q(symbol->GetPorts()[0]->GetGraphStyle()), Q(symbol->GetPorts()[0]->GetLabel()->GetFontStyle())};
  }
};

class DefaultStyles : public testkit::InWorkFolder {
 protected:
  void SetUp() override {
    InWorkFolder::SetUp();
    // The box gets "1 2 3" from its line, while the circle, whose line has two values, ends with
    // -1 in all three places.
    testkit::WriteWholeFile("proj/draw.ini", "BOX 1 2 3\nCIRCLE 1 2\nTEXT 4 5 6 7\n");
  }
  std::string Dir() const { return (fs::current_path() / "proj").string(); }
};

TEST_F(DefaultStyles, AddedWhereMissingOnlyOnce) {
  Document d;
  ASSERT_TRUE(AddDefaultStyles(d.doc, Dir()));
  EXPECT_EQ(d.Styles(), (std::vector<std::string>{"1 2 3", "-1 -1 -1", "-1 -1 -1", "-1 -1 -1", "-1 -1 -1", "-1 -1 -1"}));
  // Styles() shows a text's style like a box's, so only the cast proves that the text received a
  // font style.
  EXPECT_NE(dynamic_cast<CFontStyle*>(d.symbol->GetFigures()[2]->GetStyle()), nullptr);
  EXPECT_EQ(d.page->GetFigures()[0]->GetStyle(), nullptr);  // sheets are not touched

  // Comparing the pointer, not the values, shows that the second call keeps the existing style
  // object instead of putting an equal one in its place.
  const IStyle* first = d.symbol->GetFigures()[0]->GetStyle();
  ASSERT_TRUE(AddDefaultStyles(d.doc, Dir()));
  EXPECT_EQ(d.symbol->GetFigures()[0]->GetStyle(), first);
}

TEST_F(DefaultStyles, RemovedWhereEqual) {
  Document d;
  ASSERT_TRUE(AddDefaultStyles(d.doc, Dir()));
  // One changed field is enough to keep the whole style: the circle stays as "-1 9 -1", while the
  // five untouched styles still equal their defaults and go.
  d.symbol->GetFigures()[1]->GetStyle()->GetGraphAttr()->fillStyle = 9;  // differs: kept
  ASSERT_TRUE(RemoveDefaultStyles(d.doc, Dir()));
  EXPECT_EQ(d.Styles(), (std::vector<std::string>{"none", "-1 9 -1", "none", "none", "none", "none"}));
}

TEST_F(DefaultStyles, SavedSymbolLoadsAgain) {
  Document d;
  ASSERT_TRUE(AddDefaultStyles(d.doc, Dir()));
  // Messages written during the save are taken off the test output and not checked.
  testing::internal::CaptureStderr();
  ASSERT_TRUE(SaveSymbol((fs::current_path() / "and2.1").string(), d.doc, false, false));
  testing::internal::GetCapturedStderr();
  CSymbol loaded;
  std::string error;
  EXPECT_TRUE(LoadSymbolFile((fs::current_path() / "and2.1").string(), 0, loaded, error)) << error;
}

TEST_F(DefaultStyles, NoSettings) {
  Document d;
  EXPECT_FALSE(AddDefaultStyles(d.doc, ""));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(RemoveDefaultStyles(d.doc, (fs::current_path() / "none").string()));
  testing::internal::GetCapturedStderr();
  // The failed calls leave the box as it was built, without a style.
  EXPECT_EQ(d.Styles()[0], "none");
}

}  // namespace
}  // namespace sk
