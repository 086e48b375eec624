#pragma once
// Images and drawing: masks that make light-grey (192, 192, 192) pixels
// transparent, the caption colours of the docking frames' title bars (from the
// application's palette), a focus rectangle and dithered fills.
#include <QBitmap>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRect>
#include <cstdint>
#include <string>

namespace qtu {

// A 1-bit image of the same size (least significant bit first, colour 0
// white, colour 1 black): 1 everywhere except where the pixel is
// (192, 192, 192). A null image gives a null image.
QImage createMaskImage(const QImage& image);
// The mask image as a bitmap: light-grey pixels become transparent.
QBitmap createMask(const QImage& image);
// The image file with its heuristic mask (clipped).
QPixmap loadMaskedPixmap(const std::string& path);

// A Windows colour value (red in the low byte, then green, then blue).
QRgb colorRefToRgb(std::uint32_t colorRef);
// Title-bar colours: active is the palette's Highlight with HighlightedText,
// inactive its Button with ButtonText.
QColor activeCaptionColor();
QColor inactiveCaptionColor();
QColor captionTextColor();
QColor inactiveCaptionTextColor();

// A dotted focus rectangle: white on a dark background (HSV value below 128),
// else black. The painter's pen is restored.
void drawFocusRect(QPainter& painter, const QRect& rect);

// A 32 x 32 pixmap of one colour (black at first) with a checkerboard mask:
// every second pixel of a row is transparent, shifted by one on odd rows.
class CDitherPixmap {
 public:
  CDitherPixmap();
  // Refills the pixmap; nothing when the colour is the current one.
  void setColor(const QColor& color);
  const QColor& color() const { return color_; }
  const QPixmap& pixmap() const { return pixmap_; }

 private:
  void fill();

  QPixmap pixmap_;
  QColor color_;
};

// Fills the rectangle with the background colour and tiles the application's
// dither pixmap, set to `color`, over it.
void fillDithered(QPainter& painter, int x, int y, int width, int height, const QColor& color,
                  const QColor& background);

}  // namespace qtu
