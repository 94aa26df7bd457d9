/*
 * Converts between library bitmaps and plain RGBA pictures, and scales and crops RGBA pictures by
 * plain pixel copies. For each image, one of three alpha sources is chosen once and then used for
 * every pixel.
 */
#include "core/RgbaImage.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace ombrelia {

TRgbaImage::TRgbaImage(int32_t w, int32_t h) {
  // The byte count is checked in 64 bits before anything is allocated, so 50000 x 50000 (10^10
  // bytes) throws instead of overflowing; negative sizes throw too.
  if (w < 0 || h < 0 || int64_t(w) * h * 4 > kMaxBitmapBytes) throw std::bad_alloc();
  width = w;
  height = h;
  pixels.assign(size_t(w) * size_t(h) * 4, 0);
}

bool FourthBytesHoldValues(const TDIB& bitmap) {
  if (bitmap.BitCount() != 32) return false;
  for (int y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x)
      if (row[4 * x + 3] != 0) return true;
  }
  return false;
}

TRgbaImage GraphicToRgba(const TDIB& graphic) {
  if (graphic.Empty()) return {};
  TRgbaImage out(graphic.Width(), graphic.Height());
  const TPNGObject* plane = AsAlphaGraphic(&graphic);
  // The plane is used only when it holds exactly one alpha value per pixel. Otherwise the image
  // falls back to the fourth bytes or to the transparent colour.
  const bool usePlane = plane && (plane->ColorType() == 4 || plane->ColorType() == 6) &&
                        plane->AlphaPlane().size() == size_t(graphic.Width()) * size_t(graphic.Height());
  // A 32-bit bitmap whose fourth bytes are all zero would come out fully transparent, so it takes
  // the transparent-colour rule instead.
  const bool fourthBytes = !usePlane && FourthBytesHoldValues(graphic);
  for (int y = 0; y < graphic.Height(); ++y) {
    const uint8_t* row = graphic.ScanLine(y);
    for (int x = 0; x < graphic.Width(); ++x) {
      const TRGB c = graphic.Color(x, y);
      uint8_t* p = out.At(x, y);
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      if (usePlane) {
        p[3] = plane->Alpha(x, y);
      } else if (fourthBytes) {
        const uint8_t a = row[4 * x + 3];
        // Colour 10,20,30 with fourth byte 0 becomes opaque (0xFF); black with fourth byte 0 stays
        // transparent.
        p[3] = a == 0 && (c.r | c.g | c.b) != 0 ? 0xFF : a;
      } else {
        p[3] = graphic.Pixel(x, y) == 0 ? 0 : 0xFF;
      }
    }
  }
  return out;
}

void DrawScaled(TRgbaImage& target, const TRgbaImage& source, const TFrameRect& rect) {
  if (source.Empty() || rect.Empty()) return;
  // Clipped to target, so a rect lying partly outside the target draws only its visible part.
  const int64_t x0 = std::max<int64_t>(rect.x, 0), x1 = std::min<int64_t>(rect.x + rect.width, target.width);
  const int64_t y0 = std::max<int64_t>(rect.y, 0), y1 = std::min<int64_t>(rect.y + rect.height, target.height);
  for (int64_t y = y0; y < y1; ++y) {
    // Nearest source row: with rect.height 20 and source height 10, target row rect.y + 5 reads
    // source row 5 * 10 / 20 = 2.
    const int64_t sy = (y - rect.y) * source.height / rect.height;
    for (int64_t x = x0; x < x1; ++x) {
      const int64_t sx = (x - rect.x) * source.width / rect.width;
      std::memcpy(target.At(int32_t(x), int32_t(y)), source.At(int32_t(sx), int32_t(sy)), 4);
    }
  }
}

TDIB RgbaToDib(const TRgbaImage& image) {
  TDIB out(image.width, image.height, 32);
  for (int32_t y = 0; y < image.height; ++y) {
    const uint8_t* in = image.At(0, y);
    uint8_t* row = out.ScanLine(y);
    for (int32_t x = 0; x < image.width; ++x, in += 4, row += 4) {
      // Red and blue change places because the bitmap stores blue first.
      row[0] = in[2];
      row[1] = in[1];
      row[2] = in[0];
      row[3] = in[3];
    }
  }
  return out;
}

TRgbaImage CropRgba(const TRgbaImage& source, int32_t x, int32_t y, int32_t width, int32_t height) {
  TRgbaImage out(width, height);
  for (int32_t row = 0; row < height; ++row)
    std::memcpy(out.At(0, row), source.At(x, y + row), size_t(width) * 4);
  return out;
}

}  // namespace ombrelia
