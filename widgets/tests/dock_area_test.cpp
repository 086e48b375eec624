// The docking area on the offscreen platform: arrangements restored from
// lines, saved again, shown, hidden, floated, collapsed by a splitter, and its
// title-bar buttons and frames.
#include <QPushButton>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTest>
#include <memory>

#include "dock_fixture.h"
#include "qt_test_main.h"

namespace {

using docktest::DockArea;
using docktest::kFourPanes;
using docktest::near;

// The expected sizes ignore the splitter handles: 200 + 600 fills the width of 800 and 400 + 200
// the height of 600. near() absorbs the few pixels the handles take.
TEST_F(DockArea, DefaultArrangementPlacesTheFourPanes) {
  area->restoreLayout(kFourPanes);
  EXPECT_TRUE(near(placed("Pins"), QRect(0, 0, 200, 400)));
  EXPECT_TRUE(near(placed("Symbol"), QRect(200, 0, 600, 400)));
  EXPECT_TRUE(near(placed("Properties"), QRect(0, 400, 200, 200)));
  EXPECT_TRUE(near(placed("Console"), QRect(200, 400, 600, 200)));
  for (const char* name : {"Pins", "Properties", "Symbol", "Console"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(frame(name)->titleLabel()->text(), QString(name));
    EXPECT_TRUE(area->isWindowVisible(name));
    EXPECT_FALSE(area->isWindowFloating(name));
    ASSERT_NE(area->impl().dockedLeaf(name), nullptr);
    EXPECT_TRUE(frame(name)->isVisible());
    EXPECT_FALSE(frame(name)->floatingStyle());
    EXPECT_TRUE(frame(name)->dockableByTitle());
  }
  docktest::keepScreenshot(top, "dockdemo.png");
}

// Compares the second save with the first rather than with the given lines, since restoring may
// adjust sizes to the area; what counts is that a saved arrangement comes back unchanged.
TEST_F(DockArea, SavedLinesRestoreTheSame) {
  const std::vector<std::vector<std::string>> arrangements = {
      kFourPanes,
      {"Pins,1,0 0 200 600,Docked,00", "Help,1,40 50 300 200,Floating,01", "Symbol,1,0 0 597 400,Docked,12",
       "Console,1,0 0 597 197,Docked,13", "Properties,1,0 0 597 197,Docked,13"},
  };
  add("Help", 0);
  for (const auto& lines : arrangements) {
    area->restoreLayout(lines);
    const std::vector<std::string> first = saved();
    area->restoreLayout(first);
    EXPECT_EQ(saved(), first);
  }
  // The tab group and the floating window came through.
  EXPECT_TRUE(area->isWindowTabbed("Properties"));
  // Console and Properties have the same place, 13, and so share a tab group; Console, whose line
  // comes first, is the current tab.
  EXPECT_TRUE(area->isWindowCurrentTab("Console"));
  EXPECT_TRUE(area->isWindowHiddenTab("Properties"));
  EXPECT_TRUE(area->isWindowFloating("Help"));
  EXPECT_TRUE(frame("Help")->isWindow());
  EXPECT_EQ(frame("Help")->geometry(), QRect(40, 50, 300, 200));
  // Appended, never cleared.
  std::vector<std::string> lines = {"before"};
  area->saveLayout(lines);
  EXPECT_EQ(lines.size(), 6U);
  EXPECT_EQ(lines.front(), "before");
}

// Hiding a docked window takes its split out of what is shown but keeps its share, so showing it
// again gives back the very same rectangle.
TEST_F(DockArea, HidingOneOfTwoLetsTheOtherFillAndShowingBringsTheSplitBack) {
  area->restoreLayout({"Pins,1,0 0 200 600,Docked,0", "Symbol,1,0 0 597 600,Docked,1"});
  const QRect pins = placed("Pins");
  EXPECT_TRUE(near(pins, QRect(0, 0, 200, 600)));
  area->setWindowVisible("Pins", false);
  EXPECT_FALSE(area->isWindowVisible("Pins"));
  EXPECT_FALSE(frame("Pins")->isVisible());
  EXPECT_EQ(placed("Symbol"), QRect(0, 0, 800, 600));
  area->setWindowVisible("Pins", true);
  EXPECT_EQ(placed("Pins"), pins);
  // 200 for Pins and 3 for the handle make 203, which leaves 597 of the 800.
  EXPECT_TRUE(near(placed("Symbol"), QRect(203, 0, 597, 600)));
  const std::vector<std::pair<std::string, bool>> told = {{"Pins", false}, {"Pins", true}};
  EXPECT_EQ(area->visibility, told);
}

// Symbol's second field is 0, so it starts hidden and Pins fills the area from the outset. With
// Pins gone too the shown tree is empty and dockedRoot is null, while the stored layout still
// knows where to put Pins back.
TEST_F(DockArea, HidingTheOnlyShownWindowLeavesNothingDocked) {
  area->restoreLayout({"Pins,1,0 0 200 600,Docked,0", "Symbol,0,0 0 597 600,Docked,1"});
  EXPECT_EQ(placed("Pins"), QRect(0, 0, 800, 600));
  area->toggleWindow("Pins");
  EXPECT_EQ(area->impl().dockedRoot, nullptr);
  EXPECT_FALSE(frame("Pins")->isVisible());
  area->toggleWindow("Pins");
  ASSERT_NE(area->impl().dockedRoot, nullptr);
  EXPECT_EQ(placed("Pins"), QRect(0, 0, 800, 600));
  EXPECT_TRUE(frame("Pins")->isVisible());
}

// All three lines end in an empty place, which makes them one tab group filling the area. With a
// single shown member the frame sits directly in the area, and the tab widget appears when the
// second one is shown.
TEST_F(DockArea, TabGroupWithOneShownTabHasNoTabWidget) {
  area->restoreLayout({"Pins,0,0 0 200 600,Docked,", "Symbol,1,0 0 200 600,Docked,", "Console,0,0 0 200 600,Docked,"});
  EXPECT_FALSE(area->isWindowTabbed("Symbol"));
  EXPECT_EQ(frame("Symbol")->parentWidget(), area);
  EXPECT_EQ(area->findChildren<QTabWidget*>().size(), 0);
  area->showWindow("Console");
  EXPECT_TRUE(area->isWindowTabbed("Symbol"));
  ASSERT_EQ(area->findChildren<QTabWidget*>().size(), 1);
  QTabWidget* tabs = area->findChildren<QTabWidget*>().front();
  EXPECT_EQ(tabs->tabPosition(), QTabWidget::South);
  EXPECT_EQ(tabs->tabShape(), QTabWidget::Triangular);
  EXPECT_EQ(tabs->tabText(1), "Console");
  EXPECT_EQ(tabs->geometry(), QRect(0, 0, 800, 600));
}

// Both windows already have tabs, so showing one has to be a mere change of the current tab; the
// rebuild count proves that the tree was not made anew.
TEST_F(DockArea, ShowingAHiddenTabMakesItCurrentWithoutRebuilding) {
  area->restoreLayout({"Pins,1,0 0 200 600,Docked,", "Symbol,1,0 0 200 600,Docked,"});
  EXPECT_TRUE(area->isWindowCurrentTab("Pins"));
  EXPECT_TRUE(area->isWindowHiddenTab("Symbol"));
  const int before = rebuilds();
  area->showWindow("Symbol");
  EXPECT_EQ(rebuilds(), before);
  EXPECT_TRUE(area->isWindowCurrentTab("Symbol"));
  EXPECT_TRUE(area->isWindowHiddenTab("Pins"));
}

// Drags the first handle of the root splitter to `x` and lets it go.
void dragRootHandle(qtu::KDockArea& area, int x) {
  // The root must be a splitter: with a single window or a tab group there the cast gives null and
  // the helper returns early, leaving the caller to run on.
  auto* splitter = qobject_cast<QSplitter*>(area.impl().dockedRoot->widget);
  ASSERT_NE(splitter, nullptr);
  // Handle 0 is never shown in a QSplitter; number 1 lies between the first two panes.
  QSplitterHandle* handle = splitter->handle(1);
  const QPoint grip(1, handle->height() / 2);
  QTest::mousePress(handle, Qt::LeftButton, {}, grip);
  // Mouse positions are relative to the handle: with the handle at 200 and x at 300, the target is
  // 100.
  const QPoint to(x - handle->x(), grip.y());
  QTest::mouseMove(handle, to);
  QTest::mouseRelease(handle, Qt::LeftButton, {}, to);
  QApplication::processEvents();
}

// Squeezing a pane to nothing counts as hiding it. The first drag sets its share to 300, so that
// the last check can tell this share from the 200 of the restored line.
TEST_F(DockArea, SplitterSqueezingAPaneHidesIt) {
  area->restoreLayout({"Pins,1,0 0 200 600,Docked,0", "Symbol,1,0 0 597 600,Docked,1"});
  dragRootHandle(*area, 300);  // an ordinary move keeps both
  EXPECT_TRUE(near(placed("Pins"), QRect(0, 0, 300, 600)));
  EXPECT_TRUE(area->isWindowVisible("Pins"));
  dragRootHandle(*area, 0);
  EXPECT_FALSE(area->isWindowVisible("Pins"));
  EXPECT_EQ(placed("Symbol"), QRect(0, 0, 800, 600));
  // Shown again, it gets its share from before the squeeze.
  area->showWindow("Pins");
  EXPECT_TRUE(near(placed("Pins"), QRect(0, 0, 300, 600)));
}

TEST_F(DockArea, SplitterSqueezeKeepsAWindowThatAsksForIt) {
  add("Keep", qtu::KDockArea::KeepWhenCollapsed);
  area->restoreLayout({"Keep,1,0 0 200 600,Docked,0", "Symbol,1,0 0 597 600,Docked,1"});
  dragRootHandle(*area, 0);
  EXPECT_TRUE(area->isWindowVisible("Keep"));
  EXPECT_LT(placed("Keep").width(), 3);
}

TEST_F(DockArea, FloatingAndBack) {
  add("Tool", 0);
  area->restoreLayout(
      {"Pins,1,0 0 200 400,Docked,020", "Tool,1,500 300 200 100,Undocked,021", kFourPanes[1], kFourPanes[2],
       kFourPanes[3]});
  const QRect console = placed("Console");
  // Read before the change, because a window that starts to float takes the rectangle stored in
  // its leaf.
  const QRect stored = area->impl().layoutRoot ? qtu::dock::findLeaf(area->impl().layoutRoot, "Console")->rect : QRect();
  area->setWindowFloating("Console", true);
  EXPECT_TRUE(area->isWindowFloating("Console"));
  qtu::dock::KWindowFrame* console_frame = frame("Console");
  EXPECT_TRUE(console_frame->isWindow());
  EXPECT_TRUE(console_frame->windowFlags().testFlag(Qt::Tool));
  EXPECT_TRUE(console_frame->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(console_frame->isVisible());
  EXPECT_TRUE(console_frame->floatingStyle());
  EXPECT_TRUE(console_frame->movesByTitle());
  EXPECT_EQ(console_frame->geometry(), stored);
  EXPECT_TRUE(near(placed("Symbol"), QRect(200, 0, 600, 600)));

  area->setWindowFloating("Console", false);
  EXPECT_FALSE(area->isWindowFloating("Console"));
  EXPECT_FALSE(console_frame->isWindow());
  EXPECT_TRUE(near(placed("Console"), console, 1));

  // An Undocked window stays Undocked when asked to dock.
  const int before = rebuilds();
  area->setWindowFloating("Tool", false);
  EXPECT_EQ(rebuilds(), before);
  EXPECT_TRUE(frame("Tool")->isWindow());
  EXPECT_TRUE(frame("Tool")->dockableByTitle());
  EXPECT_FALSE(frame("Tool")->movesByTitle());
  EXPECT_EQ(frame("Tool")->geometry(), QRect(500, 300, 200, 100));
}

// Adding a window does not place it; a line in the restored layout does. Until then each request
// is ignored, as it is for a name that was never added, and the window is not saved either.
TEST_F(DockArea, WindowNoLineNamedNeverAppears) {
  add("Spare", 0);
  area->restoreLayout(kFourPanes);
  const int before = rebuilds();
  area->setWindowVisible("Spare", true);
  area->showWindow("Spare");
  area->toggleWindow("Spare");
  area->setWindowFloating("Spare", true);
  area->toggleWindow("Nobody");
  EXPECT_EQ(rebuilds(), before);
  EXPECT_FALSE(frame("Spare")->isVisible());
  EXPECT_FALSE(area->isWindowVisible("Spare"));
  EXPECT_FALSE(area->isWindowFloating("Spare"));
  EXPECT_FALSE(area->isWindowTabbed("Spare"));
  EXPECT_EQ(saved().size(), 4U);
  // An empty list leaves an empty area.
  area->restoreLayout({});
  EXPECT_TRUE(saved().empty());
  EXPECT_FALSE(frame("Pins")->isVisible());
}

TEST_F(DockArea, CloseButtonHidesTheWindowOnceTheEventIsHandled) {
  area->restoreLayout(kFourPanes);
  const auto& buttons = frame("Console")->buttons();
  ASSERT_EQ(buttons.size(), 1U);
  EXPECT_EQ(buttons.front()->action(), "close");
  buttons.front()->click();
  EXPECT_TRUE(area->isWindowVisible("Console"));  // posted, not yet handled
  QApplication::processEvents();
  EXPECT_FALSE(area->isWindowVisible("Console"));
  EXPECT_TRUE(near(placed("Symbol"), QRect(200, 0, 600, 600)));
}

TEST_F(DockArea, ButtonsFollowTheirUpdaters) {
  area->restoreLayout(kFourPanes);
  area->addTitleButton("Pins", "sort", QPixmap(12, 12));
  bool sortable = false;
  area->setActionUpdater("Pins", "sort",
                         [&sortable](const std::string& window, const std::string& action,
                                     qtu::KDockArea::SActionUpdate* update) {
                           EXPECT_EQ(window, "Pins");
                           EXPECT_EQ(action, "sort");
                           // enabled starts as true in each call, even after the previous call set
                           // it to false, so an updater has to refuse every time.
                           EXPECT_TRUE(update->enabled);
                           update->enabled = sortable;
                         });
  area->setActionUpdaterForAll("close", [](const std::string& window, const std::string&,
                                           qtu::KDockArea::SActionUpdate* update) {
    update->enabled = window != "Symbol";
  });
  std::vector<std::string> sorted;
  area->setActionHandler("Pins", "sort", [&sorted](const std::string& window, const std::string& action) {
    sorted.push_back(window + ":" + action);
  });
  area->updateActions();
  const auto& pins = frame("Pins")->buttons();
  ASSERT_EQ(pins.size(), 2U);
  EXPECT_TRUE(pins[0]->isEnabled());
  // The close button comes first, added buttons after it, so index 1 is "sort"; sortable is still
  // false.
  EXPECT_FALSE(pins[1]->isEnabled());
  EXPECT_FALSE(frame("Symbol")->buttons()[0]->isEnabled());
  sortable = true;
  area->updateActions();
  EXPECT_TRUE(pins[1]->isEnabled());
  pins[1]->click();
  QApplication::processEvents();
  EXPECT_EQ(sorted, std::vector<std::string>{"Pins:sort"});
}

// Without a close button the row holds the two added ones alone, in the order they were added. The
// frame is 300 by 200 with a border of 4, which leaves 300 - 8 = 292 across; below the border and
// the 16 pixels of title, 200 - 20 - 4 = 176 remain for the widget.
TEST_F(DockArea, FloatingFramePlacesItsTitleRow) {
  add("Two", qtu::KDockArea::NoCloseButton);
  area->addTitleButton("Two", "first", QPixmap(12, 12));
  area->addTitleButton("Two", "second", QPixmap(12, 12));
  area->restoreLayout({"Two,1,100 100 300 200,Floating,"});
  qtu::dock::KWindowFrame* two = frame("Two");
  EXPECT_EQ(two->frameWidth(), 4);
  EXPECT_EQ(two->titleLabel()->geometry(), QRect(4, 4, 292, 16));
  // From the right: the last added, then the first, 2 pixels to the right of each.
  EXPECT_EQ(two->buttons()[1]->geometry(), QRect(292 - 14, 2, 12, 12));
  // Button positions are relative to the title label: each takes 12 + 2 = 14 pixels from its right
  // end, 28 for the second from the right.
  EXPECT_EQ(two->buttons()[0]->geometry(), QRect(292 - 28, 2, 12, 12));
  EXPECT_EQ(two->widget()->geometry(), QRect(4, 20, 292, 176));
  // The border: shadow at the bottom-right, light inside the top-left.
  const QImage picture = two->grab().toImage();
  const QPalette& colours = two->palette();
  // Row 199 and column 299 are the outermost pixels of the 300 by 200 frame, 298 the column just
  // inside.
  EXPECT_EQ(picture.pixel(150, 199), colours.color(QPalette::Active, QPalette::Shadow).rgb());
  EXPECT_EQ(picture.pixel(299, 100), colours.color(QPalette::Active, QPalette::Shadow).rgb());
  EXPECT_EQ(picture.pixel(150, 1), colours.color(QPalette::Active, QPalette::Light).rgb());
  EXPECT_EQ(picture.pixel(298, 100), colours.color(QPalette::Active, QPalette::Dark).rgb());
}

TEST_F(DockArea, TitleBarCanBeHidden) {
  add("Bare", qtu::KDockArea::NoTitleBar);
  area->restoreLayout({"Bare,1,0 0 800 600,Docked,"});
  EXPECT_FALSE(frame("Bare")->titleLabel()->isVisible());
  // No title row and, being docked, no border, so the widget gets the entire frame.
  EXPECT_EQ(frame("Bare")->widget()->geometry(), QRect(0, 0, 800, 600));
}

// Covers a window in each state at the moment the area goes: docked, in a tab group, hidden,
// floating, undocked, replaced and never placed.
TEST(DockAreaLifetime, DestroyedWithWindowsInEveryMode) {
  QWidget top;
  top.resize(640, 480);
  auto area = std::make_unique<qtu::KDockArea>(&top);
  area->setGeometry(0, 0, 640, 480);
  for (const char* name : {"A", "B", "C", "D", "E", "F", "Spare"}) area->addWindow(name, new QLabel(name), 0);
  area->addWindow("A", new QLabel("A again"), 0);  // replaces the first A
  top.show();
  area->restoreLayout({"A,1,0 0 100 100,Docked,0", "B,1,0 0 100 100,Docked,1", "C,1,0 0 100 100,Docked,1",
                       "D,0,0 0 100 100,Docked,02", "E,1,10 10 100 100,Floating,", "F,1,20 20 100 100,Undocked,"});
  // A QPointer turns null when its object is destroyed, which shows that frames standing outside
  // the arrangement go with the area too.
  QPointer<QWidget> floating = area->impl().frame("E");
  QPointer<QWidget> spare = area->impl().frame("Spare");
  area.reset();
  EXPECT_TRUE(floating.isNull());
  EXPECT_TRUE(spare.isNull());
  // The area is deleted before top, so anything it left behind would still be found here.
  EXPECT_TRUE(top.findChildren<QWidget*>().isEmpty());
}

}  // namespace

QTU_TEST_MAIN(QApplication)
