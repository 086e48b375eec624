// Docking windows under the mouse on the offscreen platform: resizing and
// moving top-level frames, the threshold of a docking drag, drop zones and
// drops, activation, the mode menu and caption changes. Mouse events go to
// the widget that has the mouse (the frame, or the area during a drag).
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

#include "dock/events.h"
#include "dock_fixture.h"
#include "qt_test_main.h"

namespace {

using docktest::DockArea;
using docktest::kFourPanes;
using docktest::near;
using qtu::dock::KWindowFrame;

// Adds the steps of a mouse drag to the docking fixture. A drag starts with a press on the title
// label, goes on with moves over the frame and, once the area is in its dragging state, continues
// on the area, which is where the later events have to be sent. In the area's state, 1 is rest and
// 2 a docking drag.
class DockDrag : public DockArea {
 protected:
  // Presses the left button on the title of a window at `at` (title
  // coordinates); the frame takes the press.
  void pressTitle(const std::string& name, QPoint at = QPoint(50, 8)) {
    QTest::mousePress(frame(name)->titleLabel(), Qt::LeftButton, {}, at);
  }
  // Moves the held mouse over a frame to a point given in title coordinates.
  void moveOverTitle(const std::string& name, QPoint at) {
    KWindowFrame* f = frame(name);
    // The move is sent to the frame, so the point is converted from title to frame coordinates; a
    // floating frame's border makes them differ by 4 pixels.
    QTest::mouseMove(f, f->titleLabel()->mapTo(f, at));
  }
  // A whole docking drag of a window: its title pressed, dragged 11 pixels,
  // then the mouse moved over the area to `to` (area coordinates) and let go.
  void dragTo(const std::string& name, QPoint to) {
    pressTitle(name);
    // From x = 50 at the press to 61: just enough to start a docking drag.
    moveOverTitle(name, QPoint(61, 8));
    settle();
    ASSERT_EQ(area->impl().state, 2);
    QTest::mouseMove(area, to);
    QTest::mouseRelease(area, Qt::LeftButton, {}, to);
    settle();
    EXPECT_EQ(area->impl().state, 1);
  }
  // Checks that the arrangement a drop has made can be saved and restored without change.
  void expectRoundTrip() {
    const std::vector<std::string> lines = saved();
    area->restoreLayout(lines);
    EXPECT_EQ(saved(), lines);
  }
  QString titleColour(const std::string& name) {
    return frame(name)->titleLabel()->palette().color(QPalette::Window).name();
  }
};

// --- Frames -----------------------------------------------------------------

TEST_F(DockDrag, FloatingFrameResizesKeepingTheFixedEdge) {
  add("Help", 0);
  area->restoreLayout({"Help,1,100 100 300 200,Floating,"});
  KWindowFrame* help = frame("Help");
  ASSERT_EQ(help->geometry(), QRect(100, 100, 300, 200));
  // Left edge, dragged past the right one: 65 pixels wide, right edge kept.
  QTest::mousePress(help, Qt::LeftButton, {}, QPoint(1, 100));
  QTest::mouseMove(help, QPoint(1, 100));
  EXPECT_EQ(help->resizeMode(), qtu::dock::kLeft);
  QTest::mouseMove(help, QPoint(290, 100));
  EXPECT_EQ(help->cursor().shape(), Qt::SizeHorCursor);
  // The right edge stays at 100 + 300 = 400. The drag asks for 300 - 289 = 11 pixels, less than
  // the minimum, so the width stops at 65 and the left edge at 400 - 65 = 335.
  EXPECT_EQ(help->geometry(), QRect(335, 100, 65, 200));
  QTest::mouseRelease(help, Qt::LeftButton, {}, QPoint(290, 100));
  EXPECT_EQ(help->resizeMode(), 0);
  // Top edge, dragged below the bottom: 33 pixels high, bottom kept.
  QTest::mousePress(help, Qt::LeftButton, {}, QPoint(32, 1));
  QTest::mouseMove(help, QPoint(32, 1));
  EXPECT_EQ(help->resizeMode(), qtu::dock::kTop);
  QTest::mouseMove(help, QPoint(32, 190));
  // By the same rule the bottom stays at 300: 300 - 33 = 267.
  EXPECT_EQ(help->geometry(), QRect(335, 267, 65, 33));
  QTest::mouseRelease(help, Qt::LeftButton, {}, QPoint(32, 190));
}

// The distance is the sum of both axes, measured from the press at (50, 8).
TEST_F(DockDrag, DockingDragStartsAtElevenPixels) {
  area->restoreLayout(kFourPanes);
  pressTitle("Console");
  moveOverTitle("Console", QPoint(57, 11));  // 7 + 3 = 10
  settle();
  EXPECT_EQ(area->impl().state, 1);
  EXPECT_EQ(frame("Console")->resizeMode(), 0);
  moveOverTitle("Console", QPoint(58, 11));  // 11
  settle();
  EXPECT_EQ(area->impl().state, 2);
  EXPECT_EQ(area->impl().dragName, "Console");
  // The offset is the pointer's place when the drag began, not when the button went down.
  EXPECT_EQ(area->impl().grabOffset, QPoint(58, 11));
  // Let go over its own pane: nothing changes.
  const int before = rebuilds();
  const std::vector<std::string> lines = saved();
  // (500, 500) lies in Console's own pane, whose zone asks for no change: no rebuild, the same
  // lines, and the state of the drag cleared.
  QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(500, 500));
  settle();
  EXPECT_EQ(area->impl().state, 1);
  EXPECT_EQ(rebuilds(), before);
  EXPECT_EQ(saved(), lines);
  EXPECT_TRUE(area->impl().zones.empty());
  EXPECT_EQ(area->impl().grabOffset, QPoint(0, 0));
  EXPECT_FALSE(area->impl().overlay->isVisible());
}

TEST_F(DockDrag, FixedPositionNeverStartsADrag) {
  add("Fixed", qtu::KDockArea::FixedPosition);
  area->restoreLayout({"Fixed,1,0 0 400 600,Docked,0", "Symbol,1,0 0 397 600,Docked,1"});
  pressTitle("Fixed");
  moveOverTitle("Fixed", QPoint(90, 40));
  moveOverTitle("Fixed", QPoint(150, 80));
  settle();
  EXPECT_EQ(area->impl().state, 1);
  // The frame still has the mouse, since no drag handed it to the area.
  QTest::mouseRelease(frame("Fixed"), Qt::LeftButton, {}, QPoint(150, 80));
}

TEST_F(DockDrag, FloatingWindowFollowsItsTitleAtOnce) {
  add("Help", 0);
  area->restoreLayout({"Help,1,100 100 300 200,Floating,"});
  pressTitle("Help");
  // One pixel is enough for a floating window; there is no threshold as for a docked one.
  moveOverTitle("Help", QPoint(51, 8));
  EXPECT_EQ(frame("Help")->resizeMode(), qtu::dock::kTitle);
  moveOverTitle("Help", QPoint(56, 12));
  // The distance counts from the first move, not from the press: (56, 12) less (51, 8) is (5, 4).
  EXPECT_EQ(frame("Help")->geometry(), QRect(105, 104, 300, 200));
  QTest::mouseRelease(frame("Help"), Qt::LeftButton, {}, QPoint(60, 16));
  settle();
  EXPECT_EQ(area->impl().state, 1);
}

// The first move decides. Two pixels make the window follow its title, and it goes on doing so
// though the next move is 18 + 22 pixels; a first move of 11 pixels starts a docking drag instead.
TEST_F(DockDrag, UndockedWindowFollowsASlowDragAndDocksOnAFastOne) {
  add("Tool", 0);
  area->restoreLayout({"Pins,1,0 0 400 600,Docked,0", "Tool,1,500 300 200 100,Undocked,1"});
  pressTitle("Tool");
  moveOverTitle("Tool", QPoint(52, 8));
  EXPECT_EQ(frame("Tool")->resizeMode(), qtu::dock::kTitle);
  moveOverTitle("Tool", QPoint(70, 30));
  EXPECT_EQ(frame("Tool")->geometry(), QRect(518, 322, 200, 100));
  QTest::mouseRelease(frame("Tool"), Qt::LeftButton, {}, QPoint(70, 30));
  settle();
  EXPECT_EQ(area->impl().state, 1);

  pressTitle("Tool");
  moveOverTitle("Tool", QPoint(61, 8));
  settle();
  EXPECT_EQ(area->impl().state, 2);
  EXPECT_EQ(frame("Tool")->resizeMode(), 0);
  QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(-300, -300));
  settle();
}

// --- Zones during a drag ----------------------------------------------------

TEST_F(DockDrag, ZonesOfTheFourPanes) {
  // Added but never placed, so it contributes no zones to the count below.
  add("Lone", qtu::KDockArea::NoTabs);
  area->restoreLayout({kFourPanes[0], kFourPanes[1], kFourPanes[2], kFourPanes[3]});
  pressTitle("Console");
  moveOverTitle("Console", QPoint(61, 8));
  settle();
  const auto& zones = area->impl().zones;
  // Four edges, three panes with five zones each, the own pane with one.
  ASSERT_EQ(zones.size(), 4U + 3 * 5 + 1);
  int own = 0;
  for (const auto& zone : zones) {
    if (zone.action == qtu::dock::kNoChange) {
      ++own;
      EXPECT_EQ(zone.outline, placed("Console"));
    }
  }
  EXPECT_EQ(own, 1);
  // The list starts with an edge of the area, whose target is the entire arrangement rather than a
  // pane.
  EXPECT_EQ(zones[0].target, area->impl().layoutRoot);

  // Over the left quarter of Symbol.
  const QRect symbol = placed("Symbol");
  // Symbol is about 600 wide, so its left quarter is about 150 and 20 pixels in lies well inside
  // it.
  const QPoint over(symbol.x() + 20, symbol.y() + 200);
  QTest::mouseMove(area, over);
  const int current = area->impl().currentZone;
  ASSERT_GE(current, 0);
  const auto& zone = zones[current];
  EXPECT_EQ(zone.action, qtu::dock::kBeside);
  EXPECT_TRUE(zone.first);
  EXPECT_EQ(zone.target, qtu::dock::findPlacement(area->impl().layoutRoot, "Symbol"));
  EXPECT_EQ(zone.outline, QRect(symbol.x(), symbol.y(), symbol.width() / 4, symbol.height()));
  EXPECT_TRUE(area->impl().overlay->isVisible());
  EXPECT_EQ(area->impl().overlay->outline(), zone.outline);
  docktest::keepScreenshot(top, "dockdemo-drag.png");

  // Away from every zone: a free outline of the window's size.
  QTest::mouseMove(area, QPoint(symbol.x() + 180, 200));
  // 180 pixels in is past that quarter and short of the middle, so no zone is hit, which the index
  // shows as -1.
  EXPECT_EQ(area->impl().currentZone, -1);
  EXPECT_EQ(area->impl().overlay->outline().size(), placed("Console").size());
  QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(symbol.x() + 598 / 4 + 30, 200));
  settle();
}

TEST_F(DockDrag, NoTabZoneForAWindowWithoutTabs) {
  add("Lone", qtu::KDockArea::NoTabs);
  area->restoreLayout({"Lone,1,0 0 400 600,Docked,0", "Symbol,1,0 0 397 600,Docked,1"});
  pressTitle("Lone");
  moveOverTitle("Lone", QPoint(61, 8));
  settle();
  for (const auto& zone : area->impl().zones) EXPECT_NE(zone.action, qtu::dock::kAsTab);
  // Four edges of the area, one zone for Lone's own pane and four sides of Symbol; the tab zone
  // that would make a fifth is missing.
  EXPECT_EQ(area->impl().zones.size(), 4U + 1 + 4);
  QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(100, 300));
  settle();
}

// --- Drops ------------------------------------------------------------------

TEST_F(DockDrag, DropOnTheAreasLeftEdge) {
  area->restoreLayout(kFourPanes);
  dragTo("Console", QPoint(4, 300));
  // The dropped window takes half of the 800 pixels; the old arrangement gets the other side of a
  // 3-pixel handle.
  EXPECT_TRUE(near(placed("Console"), QRect(0, 0, 400, 600)));
  // The rest keeps its proportions beside it: a quarter and three quarters.
  const int rest = 800 - 403;
  EXPECT_TRUE(near(placed("Pins"), QRect(403, 0, rest / 4, 400), 4));
  // Symbol starts after Pins and another handle, 403 + 99 + 3 = 505, and is 397 - 99 - 3 = 295
  // wide. It has the full height since Console left the place below it.
  EXPECT_TRUE(near(placed("Symbol"), QRect(403 + rest / 4 + 3, 0, rest - rest / 4 - 3, 600), 4));
  EXPECT_TRUE(near(placed("Properties"), QRect(403, 400, rest / 4, 200), 4));
  expectRoundTrip();
}

TEST_F(DockDrag, DropInTheMiddleOfAPaneMakesTabs) {
  area->restoreLayout(kFourPanes);
  const QRect pins = placed("Pins");
  dragTo("Console", pins.center());
  EXPECT_TRUE(area->isWindowTabbed("Console"));
  EXPECT_TRUE(area->isWindowTabbed("Pins"));
  QTabWidget* tabs = area->findChildren<QTabWidget*>().front();
  // The pane that was hit keeps its place as the first tab and the dropped window follows.
  EXPECT_EQ(tabs->tabText(0), "Pins");
  EXPECT_EQ(tabs->tabText(1), "Console");
  EXPECT_TRUE(near(placed("Symbol"), QRect(200, 0, 600, 600)));
  expectRoundTrip();
  // Into the middle of that tab group: the last tab.
  tabs = area->findChildren<QTabWidget*>().front();
  dragTo("Properties", QRect(tabs->mapTo(area, QPoint(0, 0)), tabs->size()).center());
  // Fetched again, because a rebuild may have replaced the tab widget.
  tabs = area->findChildren<QTabWidget*>().front();
  ASSERT_EQ(tabs->count(), 3);
  EXPECT_EQ(tabs->tabText(2), "Properties");
  expectRoundTrip();
}

TEST_F(DockDrag, DockedWindowDroppedOverEmptySpaceBecomesUndocked) {
  // Away from the screen's origin, area and global coordinates differ, so a missing conversion
  // would show.
  top.move(50, 60);
  area->restoreLayout(kFourPanes);
  const QRect symbol = placed("Symbol");
  const QSize console = placed("Console").size();
  // Between Symbol's left quarter and its centre: no zone.
  const QPoint empty(symbol.x() + symbol.width() * 3 / 10, symbol.y() + symbol.height() / 2);
  dragTo("Console", empty);
  KWindowFrame* f = frame("Console");
  EXPECT_TRUE(f->isWindow());
  EXPECT_TRUE(f->floatingStyle());
  EXPECT_TRUE(f->dockableByTitle());
  // A window of its own, but Undocked and not Floating: its title can still dock it again.
  EXPECT_FALSE(area->isWindowFloating("Console"));
  // The outline hangs from the pointer by the grab offset (61, 8), and its x is capped so that the
  // right edge stays within 800: roughly 380 - 61 = 319 is cut to 800 - 600 = 200.
  const QPoint outline(std::min(empty.x() - 61, 800 - console.width()), empty.y() - 8);
  EXPECT_EQ(f->geometry(), QRect(area->mapToGlobal(outline), console));
  EXPECT_TRUE(near(placed("Symbol"), QRect(200, 0, 600, 600)));
  expectRoundTrip();

  // Dragged again over empty space, it only moves.
  const int before = rebuilds();
  const QRect from = f->geometry();
  pressTitle("Console");
  moveOverTitle("Console", QPoint(61, 8));
  settle();
  ASSERT_EQ(area->impl().state, 2);
  const QPoint offset = area->impl().grabOffset;
  // 61 + 4 and 8 + 4: unlike the docked frame, this one has a border of 4.
  EXPECT_EQ(offset, QPoint(65, 12));  // inside the border
  const QPoint elsewhere = empty + QPoint(-20, 30);
  QTest::mouseMove(area, elsewhere);
  QTest::mouseRelease(area, Qt::LeftButton, {}, elsewhere);
  settle();
  // The window was Undocked already, so nothing in the arrangement changes.
  EXPECT_EQ(rebuilds(), before);
  const QPoint topLeft(std::min(elsewhere.x() - offset.x(), 800 - from.width()), elsewhere.y() - offset.y());
  const QRect placedAt(area->mapToGlobal(topLeft), from.size());
  EXPECT_EQ(f->geometry(), placedAt);
  expectRoundTrip();
}

// --- Activation -------------------------------------------------------------

TEST_F(DockDrag, ClickActivatesAWindow) {
  add("Quiet", qtu::KDockArea::NoActivation);
  area->restoreLayout({"Pins,1,0 0 200 600,Docked,0", "Symbol,1,0 0 300 600,Docked,10", "Quiet,1,0 0 294 600,Docked,11"});
  const QString inactive = titleColour("Pins");
  QTest::mouseClick(frame("Pins")->widget(), Qt::LeftButton);
  EXPECT_TRUE(area->isWindowActive("Pins"));
  EXPECT_NE(titleColour("Pins"), inactive);
  QTest::mouseClick(frame("Symbol")->widget(), Qt::LeftButton);
  EXPECT_TRUE(area->isWindowActive("Symbol"));
  EXPECT_FALSE(area->isWindowActive("Pins"));
  EXPECT_EQ(titleColour("Pins"), inactive);
  // The list of focus reports is read once posted events have run.
  settle();
  EXPECT_EQ(area->focused, (std::vector<std::string>{"Pins", "Symbol"}));

  // A click outside every window changes nothing.
  QLabel outside("outside");
  outside.show();
  QTest::mouseClick(&outside, Qt::LeftButton);
  EXPECT_TRUE(area->isWindowActive("Symbol"));

  // A window without activation never highlights, but takes it from others.
  QTest::mouseClick(frame("Quiet")->widget(), Qt::LeftButton);
  EXPECT_FALSE(area->isWindowActive("Quiet"));
  EXPECT_EQ(titleColour("Quiet"), inactive);
  EXPECT_FALSE(area->isWindowActive("Symbol"));
  settle();
  // Losing the highlight to Quiet adds no report.
  EXPECT_EQ(area->focused.size(), 2U);
}

// --- Mode menu, double click, caption ---------------------------------------

QMenu* rightClickTitle(KWindowFrame* frame) {
  QLabel* title = frame->titleLabel();
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 8), title->mapToGlobal(QPoint(20, 8)));
  // sendEvent() returns after the event is handled, so the menu then exists as a child of the
  // frame. It has to be shown without waiting for a choice, or the test would hang here.
  QApplication::sendEvent(title, &event);
  const auto menus = frame->findChildren<QMenu*>();
  // The newest menu is the last child; null means that none was opened.
  return menus.isEmpty() ? nullptr : menus.back();
}

TEST_F(DockDrag, ModeMenuSwitchesTheMode) {
  area->restoreLayout(kFourPanes);
  QMenu* menu = rightClickTitle(frame("Console"));
  ASSERT_NE(menu, nullptr);
  const auto items = menu->actions();
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(items[0]->text(), "Floating");
  EXPECT_EQ(items[1]->text(), "Dockable");
  EXPECT_EQ(items[2]->text(), "Hide");
  EXPECT_FALSE(items[0]->isChecked());
  EXPECT_TRUE(items[1]->isChecked());
  EXPECT_FALSE(items[2]->isChecked());
  items[0]->trigger();
  menu->close();
  settle();
  // Deferred deletions wait for control to return to an event loop, which does not happen inside a
  // test body, so they are delivered by hand.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(area->isWindowFloating("Console"));
  EXPECT_TRUE(frame("Console")->findChildren<QMenu*>().isEmpty());  // gone once closed

  menu = rightClickTitle(frame("Console"));
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->actions()[0]->isChecked());
  EXPECT_FALSE(menu->actions()[1]->isChecked());
  menu->actions()[2]->trigger();  // Hide
  menu->close();
  settle();
  EXPECT_FALSE(area->isWindowVisible("Console"));
}

TEST_F(DockDrag, DoubleClickTogglesFloatingEvenWithoutAMenu) {
  add("Plain", qtu::KDockArea::NoModeMenu);
  add("Tool", 0);
  area->restoreLayout({"Plain,1,0 0 400 600,Docked,0", "Tool,1,500 300 200 100,Undocked,1"});
  EXPECT_EQ(rightClickTitle(frame("Plain")), nullptr);
  QTest::mouseDClick(frame("Plain")->titleLabel(), Qt::LeftButton);
  settle();
  // A double click does not go through the menu, so NoModeMenu does not stop it.
  EXPECT_TRUE(area->isWindowFloating("Plain"));
  QTest::mouseDClick(frame("Plain")->titleLabel(), Qt::LeftButton);
  settle();
  EXPECT_FALSE(area->isWindowFloating("Plain"));
  EXPECT_NE(area->impl().dockedLeaf("Plain"), nullptr);
  // Undocked becomes Floating, Floating becomes Docked.
  QTest::mouseDClick(frame("Tool")->titleLabel(), Qt::LeftButton);
  settle();
  EXPECT_TRUE(area->isWindowFloating("Tool"));
  QTest::mouseDClick(frame("Tool")->titleLabel(), Qt::LeftButton);
  settle();
  EXPECT_NE(area->impl().dockedLeaf("Tool"), nullptr);
}

TEST_F(DockDrag, CaptionChangeReplacesTheTitle) {
  area->restoreLayout(kFourPanes);
  area->setWindowTitle("Pins", "Pins of U1");
  EXPECT_EQ(frame("Pins")->titleLabel()->text(), "Pins of U1");
  // Setting the title on the widget itself has the same effect as setting it through the area.
  frame("Pins")->widget()->setWindowTitle("Pins of U2");
  EXPECT_EQ(frame("Pins")->titleLabel()->text(), "Pins of U2");
}

TEST_F(DockDrag, WidgetsAreIdentifiedByTheirFrames) {
  area->restoreLayout(kFourPanes);
  EXPECT_EQ(qtu::dock::identifyWindow(frame("Pins")->widget()), frame("Pins"));
  EXPECT_EQ(qtu::dock::identifyWindow(frame("Pins")), nullptr);  // from the parent up
  QLabel outside("outside");
  EXPECT_EQ(qtu::dock::identifyWindow(&outside), nullptr);
  qtu::dock::KIdentificationEvent query;
  QApplication::sendEvent(frame("Console"), &query);
  // A frame that receives the event enters itself as the answer.
  EXPECT_EQ(query.frame, frame("Console"));
}

}  // namespace

QTU_TEST_MAIN(QApplication)
