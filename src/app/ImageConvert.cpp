/*
 * Converts the core's TDIB bitmaps into ARGB32 QImages. A 32-bit thumbnail is copied row by row as
 * it is. Any other graphic is rebuilt pixel by pixel from its colours, with alpha taken from a PNG
 * alpha plane or from raw pixel value 0.
 */
#include "app/ImageConvert.h"

#include <cstring>

#include "core/Dib.h"

namespace ombrelia::app {

QImage ThumbnailToImage(const TDIB& thumbnail) {
  if (thumbnail.Empty() || thumbnail.BitCount() != 32) return QImage();
  QImage image(thumbnail.Width(), thumbnail.Height(), QImage::Format_ARGB32);
  if (image.isNull()) return image;
  const size_t rowBytes = size_t(thumbnail.Width()) * 4;
  for (int y = 0; y < thumbnail.Height(); ++y) {
    // Little-endian ARGB32 words are the bytes blue, green, red, alpha.
    std::memcpy(image.scanLine(y), thumbnail.ScanLine(y), rowBytes);
  }
  return image;
}

QImage GraphicToImage(const TDIB& graphic, bool transparent) {
  if (graphic.Empty()) return QImage();
  QImage image(graphic.Width(), graphic.Height(), QImage::Format_ARGB32);
  if (image.isNull()) return image;
  const TPNGObject* alpha = AsAlphaGraphic(&graphic);
  // The alpha plane is used only for PNG colour types that carry alpha and only when it holds one
  // value per pixel: a 100×80 image needs exactly 8000 entries. Otherwise, transparency falls back
  // to treating raw pixel 0 as clear.
  const bool useAlpha = transparent && alpha && (alpha->ColorType() == 4 || alpha->ColorType() == 6) &&
                        alpha->AlphaPlane().size() == size_t(graphic.Width()) * size_t(graphic.Height());
  for (int y = 0; y < graphic.Height(); ++y) {
    QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < graphic.Width(); ++x) {
      const TRGB c = graphic.Color(x, y);
      int a = 255;
      if (useAlpha) {
        a = alpha->Alpha(x, y);
      } else if (transparent && graphic.Pixel(x, y) == 0) {
        a = 0;
      }
      out[x] = qRgba(c.r, c.g, c.b, a);
    }
  }
  return image;
}

}  // namespace ombrelia::app
