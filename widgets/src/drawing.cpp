/*
 * Draws the small graphics that widgets need: masks that make light grey see-through, caption
 * colours from the palette, a focus frame and a checkerboard fill. The fill uses one dither tile
 * for the whole application, made on first use and recoloured when a call asks for another colour.
 * A Qt post routine drops it during shutdown, since a pixmap must not outlive the application.
 */
#include "widgets/drawing.h"

#include <QApplication>
#include <QPalette>
#include <memory>

#include "widgets/convert.h"

namespace qtu {

namespace {

constexpr QRgb kLightGrey = 0xC0C0C0;
constexpr int kDitherSize = 32;

// The application's dither pixmap; it goes when the application ends.
std::unique_ptr<CDitherPixmap>& sharedDither() {
  static std::unique_ptr<CDitherPixmap> instance;
  return instance;
}

void dropSharedDither() { sharedDither().reset(); }

QPalette palette() { return QApplication::palette(); }

}  // namespace

// Light grey pixels get index 0 and the rest index 1, which a QBitmap treats as see-through and
// opaque. Other depths are converted first because the loop reads each scan line as QRgb. The
// alpha byte is masked off, so 0xFFC0C0C0 counts as light grey too.
QImage createMaskImage(const QImage& image) {
  if (image.isNull()) return QImage();
  const QImage source = image.depth() == 32 ? image : image.convertToFormat(QImage::Format_RGB32);
  QImage mask(source.size(), QImage::Format_MonoLSB);
  mask.setColorCount(2);
  mask.setColor(0, qRgb(255, 255, 255));
  mask.setColor(1, qRgb(0, 0, 0));
  for (int y = 0; y < source.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
    for (int x = 0; x < source.width(); ++x) mask.setPixel(x, y, (line[x] & 0xFFFFFF) == kLightGrey ? 0 : 1);
  }
  return mask;
}

QBitmap createMask(const QImage& image) { return QBitmap::fromImage(createMaskImage(image)); }

QPixmap loadMaskedPixmap(const std::string& path) {
  QPixmap pixmap(toQString(path));
  if (!pixmap.isNull()) pixmap.setMask(pixmap.createHeuristicMask(true));
  return pixmap;
}

// Red is the lowest byte here but not in QRgb: 0x00FF8000 gives red 0, green 128, blue 255.
QRgb colorRefToRgb(std::uint32_t colorRef) {
  return qRgb(static_cast<int>(colorRef & 0xFF), static_cast<int>((colorRef >> 8) & 0xFF),
              static_cast<int>((colorRef >> 16) & 0xFF));
}

QColor activeCaptionColor() { return palette().color(QPalette::Active, QPalette::Highlight); }
QColor inactiveCaptionColor() { return palette().color(QPalette::Active, QPalette::Button); }
QColor captionTextColor() { return palette().color(QPalette::Active, QPalette::HighlightedText); }
QColor inactiveCaptionTextColor() { return palette().color(QPalette::Active, QPalette::ButtonText); }

void drawFocusRect(QPainter& painter, const QRect& rect) {
  const QPen saved = painter.pen();
  const bool dark = painter.background().color().value() < 128;
  painter.setPen(QPen(dark ? Qt::white : Qt::black, 0, Qt::DotLine));
  // drawRect with a thin pen covers one pixel more than the width and height, so a 10 pixel wide
  // frame is drawn as 9.
  painter.drawRect(rect.adjusted(0, 0, -1, -1));
  painter.setPen(saved);
}

// setColor skips an equal colour, so the initial black has to be filled in here.
CDitherPixmap::CDitherPixmap() : pixmap_(kDitherSize, kDitherSize), color_(Qt::black) { fill(); }

void CDitherPixmap::setColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  fill();
}

void CDitherPixmap::fill() {
  pixmap_.fill(color_);
  QImage mask(kDitherSize, kDitherSize, QImage::Format_MonoLSB);
  mask.setColorCount(2);
  mask.setColor(0, qRgb(255, 255, 255));
  mask.setColor(1, qRgb(0, 0, 0));
  // The even tile size lets the pattern run on across tile borders: in row 0, column 31 is clear
  // and column 0 of the next tile is set.
  for (int y = 0; y < kDitherSize; ++y)
    for (int x = 0; x < kDitherSize; ++x) mask.setPixel(x, y, (x + y) % 2 == 0 ? 1 : 0);
  pixmap_.setMask(QBitmap::fromImage(mask));
}

void fillDithered(QPainter& painter, int x, int y, int width, int height, const QColor& color,
                  const QColor& background) {
  painter.fillRect(x, y, width, height, background);
  std::unique_ptr<CDitherPixmap>& dither = sharedDither();
  if (!dither) {
    dither = std::make_unique<CDitherPixmap>();
    qAddPostRoutine(dropSharedDither);
  }
  dither->setColor(color);
  painter.drawTiledPixmap(x, y, width, height, dither->pixmap());
}

}  // namespace qtu
