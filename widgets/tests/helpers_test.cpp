// Images and drawing, key and button state, and the application helpers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

#include "qt_test_main.h"
#include "widgets/application.h"
#include "widgets/drawing.h"
#include "widgets/input_state.h"

namespace {

// Checks the drawing helpers by reading single pixels back, the key state by sending made-up key
// events to a widget, and the application helpers by setting and destroying a main widget. Key
// state, main widget and override cursor belong to the whole process, so a test has to leave the
// keys released and the cursor restored for those after it.
TEST(Masks, LightGreyBecomesTransparent) {
  QImage image(3, 1, QImage::Format_RGB32);
  image.setPixel(0, 0, qRgb(192, 192, 192));
  // One step off in blue is enough to stay opaque: the match with light grey is exact.
  image.setPixel(1, 0, qRgb(192, 192, 193));
  image.setPixel(2, 0, qRgb(0, 0, 0));
  const QImage mask = qtu::createMaskImage(image);
  ASSERT_EQ(mask.size(), QSize(3, 1));
  EXPECT_EQ(mask.format(), QImage::Format_MonoLSB);
  EXPECT_EQ(mask.color(0), qRgb(255, 255, 255));
  EXPECT_EQ(mask.color(1), qRgb(0, 0, 0));
  // Index 0, white, marks the transparent pixels and index 1, black, the ones to draw.
  EXPECT_EQ(mask.pixelIndex(0, 0), 0);
  EXPECT_EQ(mask.pixelIndex(1, 0), 1);
  EXPECT_EQ(mask.pixelIndex(2, 0), 1);

  // Other depths are converted first.
  QImage indexed = image.convertToFormat(QImage::Format_Indexed8);
  EXPECT_EQ(qtu::createMaskImage(indexed).pixelIndex(0, 0), 0);
  // A null image gives a null mask rather than an error.
  EXPECT_TRUE(qtu::createMaskImage(QImage()).isNull());
  EXPECT_EQ(qtu::createMask(image).size(), QSize(3, 1));
}

TEST(Colours, RefsAndCaptions) {
  // Red sits in the lowest byte: 0x00030201 has red 0x01, green 0x02 and blue 0x03, the reverse of
  // the byte order in a QRgb.
  EXPECT_EQ(qtu::colorRefToRgb(0x00030201), qRgb(1, 2, 3));
  const QPalette palette = QApplication::palette();
  EXPECT_EQ(qtu::activeCaptionColor(), palette.color(QPalette::Active, QPalette::Highlight));
  EXPECT_EQ(qtu::captionTextColor(), palette.color(QPalette::Active, QPalette::HighlightedText));
  // Inactive captions use the Button colours of the Active group, not the palette's Inactive
  // group.
  EXPECT_EQ(qtu::inactiveCaptionColor(), palette.color(QPalette::Active, QPalette::Button));
  EXPECT_EQ(qtu::inactiveCaptionTextColor(), palette.color(QPalette::Active, QPalette::ButtonText));
}

TEST(Dither, SettingTheSameColourTwiceChangesNothing) {
  qtu::CDitherPixmap dither;
  EXPECT_EQ(dither.color(), QColor(Qt::black));
  dither.setColor(Qt::red);
  // The cache key changes when a pixmap's content is replaced, so an equal key shows that the
  // second setColor did not draw again.
  const qint64 key = dither.pixmap().cacheKey();
  dither.setColor(Qt::red);
  EXPECT_EQ(dither.pixmap().cacheKey(), key);
  dither.setColor(Qt::blue);
  EXPECT_NE(dither.pixmap().cacheKey(), key);

  const QImage image = dither.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(image.size(), QSize(32, 32));
  // Pixels whose x + y is even carry the colour: (0,0) and (1,1) do, (1,0) and (0,1) do not.
  // Comparing with qRgb checks the alpha as well, since qRgb sets it to 255.
  EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 255));  // opaque
  EXPECT_EQ(qAlpha(image.pixel(1, 0)), 0);        // every second pixel transparent
  EXPECT_EQ(qAlpha(image.pixel(0, 1)), 0);        // shifted by one on odd rows
  EXPECT_EQ(image.pixel(1, 1), qRgb(0, 0, 255));
}

TEST(Drawing, FillDitheredAndFocusRect) {
  QImage canvas(8, 8, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  {
    // The painter lives in its own block so that painting has ended before the canvas is read.
    QPainter painter(&canvas);
    // The two colours alternate like a chessboard, so (0,0) is red and (1,0) is green.
    qtu::fillDithered(painter, 0, 0, 4, 4, Qt::red, Qt::green);
    painter.setBackground(Qt::black);
    qtu::drawFocusRect(painter, QRect(4, 4, 4, 4));
    EXPECT_EQ(painter.pen(), QPen());  // restored
  }
  EXPECT_EQ(canvas.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(canvas.pixel(1, 0), qRgb(0, 255, 0));
  EXPECT_EQ(canvas.pixel(4, 4), qRgb(255, 255, 255));  // white dots on a dark background
  EXPECT_EQ(canvas.pixel(0, 5), qRgb(255, 255, 255));  // outside both
}

TEST(Keys, VirtualKeyCodes) {
  EXPECT_EQ(qtu::keyToVirtualKey(Qt::Key_Space), 0x20);
  EXPECT_EQ(qtu::keyToVirtualKey(Qt::Key_Tab), 0x09);
  EXPECT_EQ(qtu::keyToVirtualKey(Qt::Key_Backspace), 0x08);
  EXPECT_EQ(qtu::keyToVirtualKey(Qt::Key_Shift), 0x10);
  EXPECT_EQ(qtu::keyToVirtualKey(Qt::Key_Control), 0x11);
  EXPECT_EQ(qtu::keyToVirtualKey(Qt::Key_Alt), 0x12);
  // A key or button without a code gives 0, and letters are among them.
  EXPECT_EQ(qtu::keyToVirtualKey(Qt::Key_A), 0);
  EXPECT_EQ(qtu::buttonToVirtualKey(Qt::LeftButton), 0x01);
  EXPECT_EQ(qtu::buttonToVirtualKey(Qt::RightButton), 0x02);
  EXPECT_EQ(qtu::buttonToVirtualKey(Qt::MiddleButton), 0x04);
  EXPECT_EQ(qtu::buttonToVirtualKey(Qt::BackButton), 0);
  EXPECT_FALSE(qtu::isKeyDown(Qt::Key_A));
  EXPECT_FALSE(qtu::isShiftDown());
  EXPECT_FALSE(qtu::isLeftButtonDown());
}

TEST(Keys, LatchReportsAPressOnce) {
  QWidget target;
  // sendEvent delivers before it returns, so the key state can be checked on the very next line.
  const auto key = [&target](QEvent::Type type, bool autoRepeat = false) {
    QKeyEvent event(type, Qt::Key_Space, Qt::NoModifier, QString(" "), autoRepeat);
    QApplication::sendEvent(&target, &event);
  };
  // The latch reports true once per press: it stays false while the key is held, through
  // auto-repeat too, until a call to pressed() has found the key up.
  qtu::CKeyLatch latch(Qt::Key_Space);
  EXPECT_FALSE(latch.pressed());  // the recorder starts listening here
  key(QEvent::KeyPress);
  EXPECT_TRUE(qtu::isKeyDown(Qt::Key_Space));
  EXPECT_TRUE(latch.pressed());
  EXPECT_FALSE(latch.pressed());
  key(QEvent::KeyRelease, true);  // auto-repeat: still held
  key(QEvent::KeyPress, true);
  EXPECT_FALSE(latch.pressed());
  key(QEvent::KeyRelease);
  EXPECT_FALSE(qtu::isKeyDown(Qt::Key_Space));
  EXPECT_FALSE(latch.pressed());  // re-arms
  key(QEvent::KeyPress);
  EXPECT_TRUE(latch.pressed());
  // Leaves the key up, as the recorded state outlives this test.
  key(QEvent::KeyRelease);
}

TEST(Application, MainWidgetAndDialogParent) {
  // Holds only as long as no earlier test in this program leaves a main widget behind.
  EXPECT_FALSE(qtu::hasMainWidget());
  EXPECT_EQ(qtu::dialogParent(nullptr), QApplication::activeWindow());
  {
    QWidget main;
    main.setWindowIcon(QIcon(QPixmap(16, 16)));
    qtu::setMainWidget(&main);
    EXPECT_TRUE(qtu::hasMainWidget());
    QWidget other;
    // A parent given by the caller wins over both the active window and the main widget.
    EXPECT_EQ(qtu::dialogParent(&other), &other);
    // The main widget is expected only when no window is active, and whether one is depends on the
    // platform.
    if (QApplication::activeWindow() == nullptr) {
      EXPECT_EQ(qtu::dialogParent(nullptr), &main);
    }
    qtu::useMainWidgetIcon(&other);
    EXPECT_FALSE(other.windowIcon().isNull());
    {
      // The override cursor lasts as long as this object, so the end of the block must bring back
      // none.
      qtu::CWaitCursor wait;
      ASSERT_NE(QApplication::overrideCursor(), nullptr);
      EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
  // A destroyed main widget is forgotten.
  EXPECT_FALSE(qtu::hasMainWidget());
  // Without a main widget the wait cursor sets nothing.
  qtu::CWaitCursor noMain;
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace

// Pixmaps, palettes and widgets need a QApplication, which the macro builds before any test runs.
QTU_TEST_MAIN(QApplication)
