// The import's entry points: symbol files, libraries and projects, the
// selection of what is imported, symbol cells and the update walk.
#include "translate/importer.h"

#include <filesystem>
#include <stdexcept>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "edif/helpers.h"
#include "sk/project.h"
#include "testkit/test_files.h"

namespace sk {
namespace {

namespace fs = std::filesystem;

// Runs the import's public functions on copies of this test data and checks the libraries, cells
// and names they create. The Import fixture copies the data into the current folder, so tests may
// rename or add files, and target_ receives the result. Cells reduces a library to one line of
// text for comparison, and SymbolOf fetches a cell's first symbol. The update walk is tested
// apart, because there the project is loaded into source_ first and imported from it in a second
// step.
const fs::path kFixture = fs::path(SKEDRA_TEST_DATA) / "import";

// "cell(view type)" of each cell of the library, in order.
std::string Cells(const edif::CLibrary& library) {
  std::string text;
  for (const auto& cell : library.GetCells()) {
    if (!text.empty()) text += " ";
    text += cell->GetName();
    // View types are appended without a space, so a cell with two views would show two bracketed
    // numbers. In the expected texts symbol cells show 4 and those with a diagram 3.
    for (const auto& view : cell->GetViews()) text += "(" + std::to_string(view->GetType()) + ")";
  }
  return text;
}

const edif::CSymbol& SymbolOf(const edif::CLibrary& library, const std::string& cell) {
  const edif::CCell* found = library.getCell(cell);
  // GoogleTest's ASSERT macros cannot be used in a function that returns a value, so a missing
  // cell is reported by an exception, which fails the test.
  if (!found) throw std::runtime_error("no cell " + cell);
  return *found->getView(cell)->GetSymbols().at(0);
}

class Import : public testkit::InWorkFolder {
 protected:
  void SetUp() override {
    InWorkFolder::SetUp();
    fs::copy(kFixture, ".", fs::copy_options::recursive);
  }
  // Normalising works on the text alone and does not need the path to exist. A trailing slash is
  // kept, so "demo/" really reaches the import with its slash.
  std::string Path(const std::string& name) const { return (folder_ / name).lexically_normal().string(); }

  edif::CEdifDocument target_;
};

TEST_F(Import, SymbolFileIntoTheSkLibrary) {
  ASSERT_TRUE(ImportSymbol(target_, Path("demo/sym/res.2")));
  EXPECT_EQ(target_.GetDocName(), "sk");
  EXPECT_EQ(target_.GetDesignName(), "");
  // A single file keeps its full name, number included, as the cell name. The project import calls
  // the same symbol res<2>.
  EXPECT_EQ(target_.GetTopLevel(), (std::pair<std::string, std::string>{"sk", "res.2"}));
  EXPECT_FALSE(target_.FontDefinitionsGenerated());
  const edif::CLibrary* library = target_.getLib("sk");
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(Cells(*library), "res.2(4)");
  const edif::CSymbol& symbol = SymbolOf(*library, "res.2");
  EXPECT_EQ(symbol.NameGet(), "res.2");
  EXPECT_TRUE(symbol.GetSkInterface().IsHighResolution());
  EXPECT_EQ(symbol.OutlineGet(), cpp::CBox(0, -20, 40, 0));  // high resolution: divided by 100, y negated

  // The pin keeps its id although the box came first.
  const auto* pin = dynamic_cast<const edif::CPort*>(symbol.getItem(1));
  ASSERT_NE(pin, nullptr);
  EXPECT_EQ(pin->GetName(), "D<0:3>");
  EXPECT_EQ(pin->GetConnection(), cpp::CPoint(0, -10));
  EXPECT_EQ(pin->GetLength(), 10);
}

TEST_F(Import, SymbolFileWithoutNumber) {
  // The content is that of a valid symbol file, so the missing number in the name is the one thing
  // that can stop the import.
  fs::copy_file("demo/sym/cap.1", "part.sym");
  try {
    ImportSymbol(target_, Path("part.sym"));
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "missing symbol page number");
  }
  // The exception comes before a library is added, so the document still has none.
  EXPECT_EQ(target_.beginLib(), target_.endLib());
}

TEST_F(Import, UnreadableSourcesReportTheLoaderText) {
  testing::internal::CaptureStderr();
  EXPECT_FALSE(ImportSymbol(target_, Path("demo/sym/none.1")));
  // Just the end of the output is compared here, while the project message below must match in
  // full.
  EXPECT_THAT(testing::internal::GetCapturedStderr(),
              testing::EndsWith("cannot find symbol file " + Path("demo/sym/none.1") + "\n"));

  testing::internal::CaptureStderr();
  EXPECT_FALSE(ImportSchematic(target_, Path("demo/missing"), {}));  // not its parent folder
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "cannot find project " + Path("demo/missing") + "\n");
  EXPECT_EQ(target_.GetDesignName(), "demo");  // set before the load, from the folder the path would lie in

  testing::internal::CaptureStderr();
  EXPECT_FALSE(ImportSymbolLibrary(target_, Path("nowhere/lib.cfg"), {}));
  EXPECT_NE(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(target_.GetDesignName(), "nowhere");  // set before the load
  EXPECT_EQ(target_.beginLib(), target_.endLib());
}

struct SelectionRow {
  const char* name;
  std::vector<std::string> load;
  const char* cells;
};

class ProjectSelection : public Import, public ::testing::WithParamInterface<SelectionRow> {};

TEST_P(ProjectSelection, ImportsTheSelectedSymbols) {
  // The library is created under the project's name. A selection naming the schematic top adds no
  // cell for it, since this function brings in symbols and not diagrams.
  ASSERT_TRUE(ImportSchematic(target_, Path("demo"), GetParam().load));
  const edif::CLibrary* library = target_.getLib("demo");
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(Cells(*library), GetParam().cells);
}

// The sheet places res 2: on this walk instances select nothing.
const SelectionRow kSelections[] = {
    {"EmptySelectsAll", {}, "border(4) cap(4) gen(4) res(4) res<2>(4)"},
    {"PlainNameSelectsEveryNumber", {"res"}, "res(4) res<2>(4)"},
    {"NumberedName", {"res<2>"}, "res<2>(4)"},
    {"LibraryNameAndNumber", {"demo:res.2"}, "res<2>(4)"},
    {"InstancesAddNothing", {"cap", "top"}, "cap(4)"},
};
INSTANTIATE_TEST_SUITE_P(Import, ProjectSelection, ::testing::ValuesIn(kSelections),
                         [](const ::testing::TestParamInfo<SelectionRow>& info) { return info.param.name; });

struct PathRow {
  const char* name;
  const char* path;
};

class ProjectPath : public Import, public ::testing::WithParamInterface<PathRow> {};

TEST_P(ProjectPath, FindsTheProjectFolder) {
  // The symbol folder must be found in spite of its capitals, and the last row also passes a path
  // that leads through it.
  fs::rename("demo/sym", "demo/SYM");
  testing::internal::CaptureStderr();
  ASSERT_TRUE(ImportSchematic(target_, Path(GetParam().path), {}));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(target_.GetDocName(), "demo");
  EXPECT_EQ(target_.GetDesignName(), "demo");
  // The top level is the first cell in name order, border, even when the path given is that of the
  // sheet top.1.
  EXPECT_EQ(target_.GetTopLevel(), (std::pair<std::string, std::string>{"demo", "border"}));
  EXPECT_TRUE(target_.FontDefinitionsGenerated());
}

const PathRow kPaths[] = {
    {"Folder", "demo"},
    {"FolderWithSlash", "demo/"},
    {"SheetFile", "demo/sch/top.1"},
    {"FileOfTheProject", "demo/penmark.ini"},
    {"FileOfTheSymbolFolder", "demo/SYM/res.1"},
};
INSTANTIATE_TEST_SUITE_P(Import, ProjectPath, ::testing::ValuesIn(kPaths),
                         [](const ::testing::TestParamInfo<PathRow>& info) { return info.param.name; });

TEST_F(Import, ZeroBoxForGeneratedAndBorderSymbols) {
  ASSERT_TRUE(ImportSchematic(target_, Path("demo"), {}));
  const edif::CLibrary& library = *target_.getLib("demo");
  // Measured from the box's top edge: y = (20 - y) * 254.
  EXPECT_EQ(SymbolOf(library, "res").OutlineGet(), cpp::CBox(0, 0, 10160, 5080));
  // Only negated: generated below the x axis, and a sheet border.
  EXPECT_EQ(SymbolOf(library, "gen").OutlineGet(), cpp::CBox(0, 0, 10160, 5080));
  // The border's box is 100 by 80 file units: 100 * 254 = 25400 and 80 * 254 = 20320. Negation
  // alone leaves it between -20320 and 0, without the shift that brings res to start at 0.
  EXPECT_EQ(SymbolOf(library, "border").OutlineGet(), cpp::CBox(0, -20320, 25400, 0));
  // High resolution: divided by 100.
  EXPECT_EQ(SymbolOf(library, "res<2>").OutlineGet(), cpp::CBox(0, 0, 40, 20));
}

TEST_F(Import, SymbolCellContents) {
  ASSERT_TRUE(ImportSchematic(target_, Path("demo"), {}));
  const edif::CSymbol& res = SymbolOf(*target_.getLib("demo"), "res");
  EXPECT_EQ(edif::get_attribute(res.GetAttributes(), "$$Internal___BlkDate", 2), "9:05_7-3-07");
  EXPECT_EQ(res.GetSkInterface().GetFlags() & edif::ISkNative::kForwardToPcb, 0);
  // Neither pin has a number of its own here beyond what the project's symbol gives, and the
  // import has already written the table; no separate call is needed as for a symbol built alone.
  EXPECT_EQ(edif::get_internal_attribute(res.GetAttributes(), "PFD_PINNUMBERS"), "A P1,B P2");
  EXPECT_NE(edif::find_symbol_label(res), edif::kNoItem);
  const edif::CPort* pin = nullptr;
  // The pin is looked for by its pin id among the ports, which need not equal the id of the item.
  for (const auto& item : res.GetItems())
    if (const auto* port = dynamic_cast<const edif::CPort*>(item.get()); port && port->GetPinId() == 2) pin = port;
  ASSERT_NE(pin, nullptr);
  EXPECT_EQ(pin->GetName(), "B");
  EXPECT_EQ(pin->GetAngle(), 180);
  // The pin sits on the right edge of a box 40 wide and 20 high: x is 40 * 254 = 10160 and y is
  // (20 - 10) * 254 = 2540.
  EXPECT_EQ(pin->GetConnection(), cpp::CPoint(10160, 2540));
}

TEST_F(Import, LibraryByItsConfigurationOrItsFile) {
  ASSERT_TRUE(ImportSymbolLibrary(target_, Path("mega/lib.cfg"), {}));
  EXPECT_EQ(target_.GetDesignName(), "mega");
  // The document and the design are named after the folder, while the library goes by its own name
  // MyMega.
  EXPECT_EQ(target_.GetDocName(), "mega");
  ASSERT_NE(target_.getLib("MyMega"), nullptr);
  EXPECT_EQ(Cells(*target_.getLib("MyMega")), "buf(4) inv(4)");
  EXPECT_EQ(target_.GetTopLevel(), (std::pair<std::string, std::string>{"MyMega", "buf"}));

  // A second document keeps the cells of the first import from mixing with the selected one.
  edif::CEdifDocument selected;
  ASSERT_TRUE(ImportSymbolLibrary(selected, Path("mega/sym.lib"), {"inv"}));
  EXPECT_EQ(Cells(*selected.getLib("MyMega")), "inv(4)");
}

// The library walk empties each loaded cell once its symbols are imported:
// the loaded library and the new document are never held whole together.
TEST_F(Import, LibraryWalkReleasesTheLoadedSymbols) {
  CDoc source;
  std::string error;
  // Loading and importing are done separately here so that source can be examined after the
  // import.
  ASSERT_TRUE(ImportLibrary(Path("mega/lib.cfg"), 0, {}, source, error)) << error;
  CImporter(target_, source, "mega", ImportSettings{}).ImportPrimaryLibraries();
  EXPECT_EQ(Cells(*target_.getLib("MyMega")), "buf(4) inv(4)");
  const CellList& cells = source.GetLibraries().at(0)->GetCells();
  // The cells themselves remain in the loaded library and lose their symbols. The count also keeps
  // the loop below from passing on an empty list.
  ASSERT_EQ(cells.size(), 2u);
  for (const auto& cell : cells) EXPECT_TRUE(cell->GetSymbols().empty()) << cell->GetName();
}

// Load and Run are apart so that a test can change the loaded project in between. Load must come
// first, and Run takes the selection, where an empty one means the whole project.
class UpdateWalk : public Import {
 protected:
  void Load() {
    std::string error;
    ASSERT_TRUE(LoadProject(Path("demo"), 0, source_, error, true)) << error;
  }
  void Run(const std::vector<std::string>& selection) {
    CWirIndex wir(Path("demo"), "");
    ImportSchematicForUpdate(wir, target_, source_, "demo", selection, "");
  }
  CDoc source_;
};

TEST_F(UpdateWalk, SelectedSchematicWithTheSymbolsItPlaces) {
  Load();
  Run({"top"});
  const edif::CLibrary* library = target_.getLib("demo");
  ASSERT_NE(library, nullptr);
  // Here the placed instances do select symbols. The sheet uses res 2, and res comes along with
  // both its numbers, while border, cap and gen stay out.
  EXPECT_EQ(Cells(*library), "res(4) res<2>(4) top(3)");
  EXPECT_EQ(target_.GetTopLevel(), (std::pair<std::string, std::string>{"demo", "top"}));
  EXPECT_EQ(target_.GetDesignName(), "demo");
  EXPECT_TRUE(target_.FontDefinitionsGenerated());

  const edif::CDiagram* diagram = library->getCell("top")->getView("top")->GetDiagram();
  ASSERT_NE(diagram, nullptr);
  ASSERT_EQ(diagram->PageCount(), 1u);
  const edif::CPage& page = **diagram->beginPages();
  // The page is 1000 by 800 file units: 1000 * 254 = 254000 and 800 * 254 = 203200.
  EXPECT_EQ(page.GetPageSize(), cpp::CBox(0, 0, 254000, 203200));
  EXPECT_EQ(edif::get_attribute(page.GetAttributes(), "TITLE", 2), "Demo");
  EXPECT_EQ(page.ItemCount(), 3u);  // the element of res 2, the box and the title's text
  // The update walk only reads its source.
  EXPECT_NE(source_.FindCell("demo", "res")->FindSymbol(2), nullptr);
}

TEST_F(UpdateWalk, DiagramNamedLikeACellAndPageWithoutHeader) {
  Load();
  auto diagram = std::make_shared<CDiagram>("cap");
  // This page is added without a header, so it has no size or other sheet data to offer; the
  // import must still produce a page.
  diagram->AddPage(std::make_shared<CPage>());
  source_.AddDiagram(diagram);
  Run({});
  const edif::CLibrary& library = *target_.getLib("demo");
  // The diagram joins the existing cell cap and does not make a second one, and the type of its
  // view changes from 4 to 3.
  EXPECT_EQ(Cells(library), "border(4) cap(3) gen(4) res(4) res<2>(4) top(3)");
  const edif::CView& view = *library.getCell("cap")->getView("cap");
  EXPECT_EQ(view.GetSymbols().size(), 1u);  // the symbol stays
  ASSERT_NE(view.GetDiagram(), nullptr);
  EXPECT_EQ((*view.GetDiagram()->beginPages())->ItemCount(), 0u);
}

}  // namespace
}  // namespace sk
