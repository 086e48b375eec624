/*
 * Tests the dock view that holds the Pins, Properties, Symbol and Console windows inside a main
 * window. The fixture builds a fresh main window and view for each test, and the windows stay
 * hidden until a layout is restored or reset. Layouts travel as text lines stored in the profile
 * under the keys "0", "1" and so on, so tests plant lines there, restore them, and inspect the
 * area or the lines saved again. Where a saved arrangement must outlive its view, a second window
 * reads it back from the same profile. Damaged lines are run through a table of their own.
 */
#include "symedit/DockView.h"

#include <QLabel>
#include <algorithm>
#include <QMainWindow>

#include "editor_test/gui.h"
#include "editor/Settings.h"
#include "editor_gui/CommandUi.h"
#include "editor_gui/GuiResources.h"
#include "symedit/SymbolsEditor.h"
#include "widgets/dock_area.h"

namespace {

using Texts = std::vector<std::string>;

class DockView : public guitest::EditorFixture {
 protected:
  // The base fixture comes first, as in the teardown it goes last. The view is built from the main
  // window, so that must exist before it.
  void SetUp() override {
    EditorFixture::SetUp();
    window = std::make_unique<QMainWindow>();
    window->resize(800, 600);
    // The view gets the address of the pointer, not a status bar; the pointer itself stays null
    // throughout these tests.
    dock = std::make_unique<symedit::CDockView>(window.get(), &statusBar);
    dock->createWindows();
    window->show();
  }
  void TearDown() override {
    // The view holds on to a window it does not own, so it goes before the window, the reverse of
    // the setup.
    dock.reset();
    window.reset();
    EditorFixture::TearDown();
  }
  qtu::KDockArea& Area() { return dock->area(); }
  // The area's lines, as a save writes them.
  Texts Lines() {
    Texts lines;
    Area().saveLayout(lines);
    return lines;
  }
  // The frame around a window: the parent of the title label that names it.
  QWidget* Frame(const char* name) {
    // Searches the widgets of the whole application, because a floating frame is a top-level
    // window and not a child of the area. The text alone is not enough: the label's parent must
    // also be a window frame, recognised by its class name. Null means that no such frame exists.
    for (QWidget* widget : QApplication::allWidgets())
      if (auto* label = qobject_cast<QLabel*>(widget))
        if (label->text() == name && label->parentWidget() != nullptr &&
            label->parentWidget()->inherits("qtu::dock::KWindowFrame"))
          return label->parentWidget();
    return nullptr;
  }
  // Rectangles equal within the pixels of the splitter handles.
  static ::testing::AssertionResult Near(const QRect& actual, const QRect& expected) {
    // The tolerance of 3 pixels, inclusive, applies to x, y, width and height separately.
    const auto close = [](int a, int b) { return std::abs(a - b) <= 3; };
    if (close(actual.x(), expected.x()) && close(actual.y(), expected.y()) &&
        close(actual.width(), expected.width()) && close(actual.height(), expected.height()))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.x() << " " << actual.y() << " " << actual.width() << " "
                                         << actual.height() << " is not near " << expected.x() << " " << expected.y()
                                         << " " << expected.width() << " " << expected.height();
  }
  bsc::CCommandState State(const std::string& command) {
    bsc::CCommandState state;
    // A command that cannot be updated fails the test but does not stop it; the caller then gets
    // the state as it stands.
    EXPECT_TRUE(instance->commandsDispatcherGet().update(command, state)) << command;
    return state;
  }

  // A second window whose dock view restores the saved section.
  struct SecondWindow {
    explicit SecondWindow(const std::string& section) {
      window.resize(800, 600);
      dock.createWindows();
      dock.restoreLayout(section);
    }
    // Declared before the view, so it is constructed first and destroyed last; the view is
    // initialised with its address.
    QMainWindow window;
    symedit::CDockView dock{&window, nullptr};
  };

  pfd::IStatusBar* statusBar = nullptr;
  std::unique_ptr<QMainWindow> window;
  std::unique_ptr<symedit::CDockView> dock;
};

TEST_F(DockView, MakesTheFourWindowsHiddenUntilALayoutIsRestored) {
  ASSERT_NE(dock->symbolsEditor(), nullptr);
  ASSERT_NE(dock->portList(), nullptr);
  EXPECT_EQ(window->centralWidget(), &Area());
  for (const char* name : {"Pins", "Properties", "Symbol", "Console"}) EXPECT_FALSE(Area().isWindowVisible(name)) << name;
}

TEST(DockLines, TheBuiltInArrangementOfAWindowOf800By600) {
  // A line holds the name, a number, x, y, width and height, then Docked or Floating, and last the
  // path of a docked window. For 800 by 600 the left column is 800/4 = 200 wide, and the upper row
  // is 2·(600/3) = 400 high.
  EXPECT_EQ(symedit::DefaultDockLines(800, 600),
            (Texts{"Pins,1,0 0 200 400,Docked,02", "Symbol,1,200 0 600 400,Docked,12",
                   "Properties,1,0 400 200 200,Docked,03", "Console,1,200 400 600 200,Docked,13"}));
  // Integer divisions truncate: 2·(H/3) and (2·H)/3 differ for H = 602.
  const Texts odd = symedit::DefaultDockLines(803, 602);
  // For H = 602 the left column uses 2·(602/3) = 2·200 = 400.
  EXPECT_EQ(odd[0], "Pins,1,0 0 200 400,Docked,02");
  // The right column uses (2·602)/3 = 1204/3 = 401, one pixel more than Pins beside it. The width
  // 600 is 3·(803/4) = 3·200, where (3·803)/4 would give 602.
  EXPECT_EQ(odd[1], "Symbol,1,200 0 600 401,Docked,12");
  EXPECT_EQ(odd[2], "Properties,1,0 400 200 200,Docked,03");
  EXPECT_EQ(odd[3], "Console,1,200 401 600 200,Docked,13");
}

TEST_F(DockView, ResetWindowsShowsAllFourInTheirPlaces) {
  // Starts from a floating Console, so the command has to dock it again as well as show the other
  // windows.
  Area().restoreLayout({"Console,1,0 0 300 200,Floating,"});
  ASSERT_TRUE(instance->commandsDispatcherGet().execute("ResetWindows"));
  // Lets pending layout events run, as the frames may not have their final sizes before that.
  QApplication::processEvents();
  const struct {
    const char* name;
    QRect place;
  } expected[] = {{"Pins", {0, 0, 200, 400}},
                  {"Symbol", {200, 0, 600, 400}},
                  {"Properties", {0, 400, 200, 200}},
                  {"Console", {200, 400, 600, 200}}};
  for (const auto& [name, place] : expected) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(Area().isWindowVisible(name));
    EXPECT_FALSE(Area().isWindowFloating(name));
    QWidget* frame = Frame(name);
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->isWindow());
    // A frame's own position is relative to its parent, which need not be the area, so it is
    // mapped to the area first. That mapping requires the frame to lie inside the area, hence the
    // check that it is no top-level window.
    EXPECT_TRUE(Near(QRect(frame->mapTo(&Area(), QPoint(0, 0)), frame->size()), place));
  }
}

TEST_F(DockView, ToggleCommandsHideAndShowAndAreCheckedWhileShown) {
  dock->resetWindows();
  EXPECT_TRUE(State("ToggleSymbolsView").checked);
  instance->commandsDispatcherGet().execute("ToggleSymbolsView");
  QApplication::processEvents();
  EXPECT_FALSE(Area().isWindowVisible("Symbol"));
  EXPECT_FALSE(State("ToggleSymbolsView").checked);
  instance->commandsDispatcherGet().execute("ToggleSymbolsView");
  QApplication::processEvents();
  EXPECT_TRUE(State("ToggleSymbolsView").checked);

  // Hides the window directly, without the command, so the check mark must follow the real
  // visibility and not the last toggle.
  Area().setWindowVisible("Pins", false);
  EXPECT_FALSE(State("TogglePinsView").checked);
  instance->commandsDispatcherGet().execute("ActivatePinsView");
  EXPECT_TRUE(Area().isWindowVisible("Pins"));
}

TEST_F(DockView, SavesAndRestoresTheArrangementAndTheWindowsGeometry) {
  dock->resetWindows();
  Area().setWindowVisible("Properties", false);
  dock->saveLayout("SymeditDockableWindows");
  res::CProfile& profile = instance->profileGet();
  EXPECT_EQ(guiConfig::GetMutable(profile).RectGet(0), window->geometry());
  EXPECT_FALSE(profile.StringGet("SymeditDockableWindows", "0").empty());
  // Four windows take the keys 0 to 3, so key 4 must hold nothing.
  EXPECT_TRUE(profile.StringGet("SymeditDockableWindows", "4").empty());  // one line a window

  // The new view shares no state with the first except through the profile and the settings of the
  // running instance.
  SecondWindow again("SymeditDockableWindows");
  EXPECT_FALSE(again.dock.area().isWindowVisible("Properties"));
  EXPECT_TRUE(again.dock.area().isWindowVisible("Symbol"));
}

// A line that an older save left behind the ones of today would be read
// after them at every start and undo the user's arrangement: the save
// replaces every line of the section.
TEST_F(DockView, ASaveReplacesTheLinesOfAnOlderLongerSave) {
  res::CProfile& profile = instance->profileGet();
  // Plants six lines where a save writes four, so that 4 and 5 are left over from the longer save.
  // They describe a floating Properties window, which would contradict the hidden one saved below.
  for (int key = 0; key < 6; ++key)
    profile.StringSet("SymeditDockableWindows", std::to_string(key), "Properties,1,30 40 200 100,Floating,");
  dock->resetWindows();
  Area().setWindowVisible("Properties", false);
  dock->saveLayout("SymeditDockableWindows");
  // Asks whether the key exists, because a leftover key with an empty text would look the same as
  // a missing one to StringGet.
  EXPECT_TRUE(profile.Has("SymeditDockableWindows", "3"));
  EXPECT_FALSE(profile.Has("SymeditDockableWindows", "4"));
  EXPECT_FALSE(profile.Has("SymeditDockableWindows", "5"));

  SecondWindow again("SymeditDockableWindows");
  EXPECT_FALSE(again.dock.area().isWindowVisible("Properties"));
  EXPECT_FALSE(again.dock.area().isWindowFloating("Properties"));
}

TEST_F(DockView, AnEmptySectionLeavesTheBuiltInArrangement) {
  // No lines are stored under this name, yet all four windows must appear.
  dock->restoreLayout("NoSuchSection");
  for (const char* name : {"Pins", "Properties", "Symbol", "Console"}) EXPECT_TRUE(Area().isWindowVisible(name)) << name;
}

TEST_F(DockView, ASavedFloatingConsoleComesBackAsATopLevelWindowAtItsPlace) {
  instance->profileGet().StringSet("SymeditDockableWindows", "0", "Console,1,300 200 400 150,Floating,");
  dock->restoreLayout("SymeditDockableWindows");
  EXPECT_TRUE(Area().isWindowFloating("Console"));
  ASSERT_NE(Frame("Console"), nullptr);
  EXPECT_TRUE(Frame("Console")->isWindow());
  // The four numbers of the saved line are the geometry of the top-level frame itself, and are
  // compared without tolerance.
  EXPECT_EQ(Frame("Console")->geometry(), QRect(300, 200, 400, 150));
}

TEST_F(DockView, SavedLinesNamingOtherWindowsAreSkipped) {
  const Texts saved = {"Pins,1,0 0 200 400,Docked,02", "Help,1,0 0 300 200,Floating,",
                       "Symbol,1,200 0 600 400,Docked,12", "Properties,1,0 400 200 200,Docked,03",
                       "Console,1,200 400 600 200,Docked,13"};
  for (std::size_t key = 0; key < saved.size(); ++key)
    instance->profileGet().StringSet("SymeditDockableWindows", std::to_string(key), saved[key]);
  dock->restoreLayout("SymeditDockableWindows");
  const Texts lines = Lines();
  // Five lines go in and four come out: "Help" is dropped, while the lines after it still take
  // effect.
  ASSERT_EQ(lines.size(), 4u);
  for (const std::string& line : lines) EXPECT_EQ(line.find("Help"), std::string::npos) << line;
  EXPECT_FALSE(Area().isWindowFloating("Console"));
  for (const char* name : {"Pins", "Properties", "Symbol", "Console"}) EXPECT_TRUE(Area().isWindowVisible(name)) << name;
}

// Damaged profiles: no window is lost, and the lines saved again name all
// four, each window where the default arrangement has it.
struct DamagedProfile {
  const char* name;
  Texts saved;
};

// The fixture already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring that base a second time.
class DockViewDamagedProfile : public DockView, public ::testing::WithParamInterface<DamagedProfile> {};

TEST_P(DockViewDamagedProfile, EveryWindowComesBackAndIsSaved) {
  const Texts& saved = GetParam().saved;
  for (std::size_t key = 0; key < saved.size(); ++key)
    instance->profileGet().StringSet("SymeditDockableWindows", std::to_string(key), saved[key]);
  dock->restoreLayout("SymeditDockableWindows");
  for (const char* name : {"Pins", "Properties", "Symbol", "Console"}) EXPECT_TRUE(Area().isWindowVisible(name)) << name;
  dock->saveLayout("SymeditDockableWindows");
  // Each window where the default arrangement has it (a skipped line gives no place).
  Texts places;
  for (int key = 0; key < 4; ++key) {
    const std::string line = instance->profileGet().StringGet("SymeditDockableWindows", std::to_string(key), "");
    // Joins the text before the first comma with the text after the last: "Pins,1,0 0 200
    // 400,Docked,02" becomes "Pins 02". The rectangle is left out of the comparison. A floating
    // line ends in a comma, so it would give no path and fail.
    places.push_back(line.substr(0, line.find(',')) + " " + line.substr(line.rfind(',') + 1));
  }
  // Sorted so that the order in which the windows were saved does not matter.
  std::sort(places.begin(), places.end());
  EXPECT_EQ(places, (Texts{"Console 13", "Pins 02", "Properties 03", "Symbol 12"}));
}

// The rows range from missing lines to unreadable ones and to paths of 65 and 60000 digits. In the
// third row Pins alone is damaged, so it must regain path 02 beside three windows restored from
// good lines.
const DamagedProfile kDamagedProfiles[] = {
    {"OneLine", {"Pins,1,0 0 200 400,Docked,02"}},
    {"Garbage", {"garbage", "\x01\x02,,,"}},
    // A path deeper than any arrangement is skipped, like any malformed line.
    {"DeepLineSkipped",
     {"Pins,1,0 0 200 400,Docked," + std::string(65, '0'), "Symbol,1,200 0 600 400,Docked,12",
      "Properties,1,0 400 200 200,Docked,03", "Console,1,200 400 600 200,Docked,13"}},
    {"SixtyThousandDigits", {"Symbol,1,200 0 600 400,Docked," + std::string(60000, '2')}},
};

INSTANTIATE_TEST_SUITE_P(Profiles, DockViewDamagedProfile, ::testing::ValuesIn(kDamagedProfiles),
                         [](const ::testing::TestParamInfo<DamagedProfile>& info) { return std::string(info.param.name); });

TEST_F(DockView, GeometryComesFromTheProfile) {
  // Slot 0 is the one that saveLayout fills with the window's geometry. Of the rectangle, only the
  // size 640 by 480 is checked afterwards, not the position.
  guiConfig::GetMutable(instance->profileGet()).RectSet(0, QRect(20, 30, 640, 480));
  dock->restoreMainWindowGeometry();
  EXPECT_EQ(window->size(), QSize(640, 480));
  EXPECT_FALSE(window->isMaximized());
}

}  // namespace

EDITOR_GUI_TEST_MAIN()
