// A picture as the exchange formats take it: 8-bit red, green, blue and alpha
// (not premultiplied), rows from the top, no padding. What the images of a
// library become on a sprite sheet and in the frames of an animated picture.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Dib.h"
#include "core/FramePlacement.h"

namespace ombrelia {

struct TRgbaImage {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4 bytes

  TRgbaImage() = default;
  // A picture of the size, every pixel transparent black. Throws
  // std::bad_alloc above kMaxBitmapBytes.
  TRgbaImage(int32_t w, int32_t h);
  bool Empty() const { return width <= 0 || height <= 0; }
  uint8_t* At(int32_t x, int32_t y) { return pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * 4; }
  const uint8_t* At(int32_t x, int32_t y) const {
    return pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
  }
  friend bool operator==(const TRgbaImage&, const TRgbaImage&) = default;
};

// Whether a 32-bit bitmap holds a value in any pixel's fourth byte (alpha
// values rather than the zeros of plain colours).
bool FourthBytesHoldValues(const TDIB& bitmap);

// An image read from a library with its transparency, as the library's
// pictures show it:
// - a graphic with an alpha plane (PNG colour type 4 or 6) takes its alpha
//   from the plane;
// - a 32-bit bitmap whose fourth bytes hold values takes them as its alpha,
//   except that a pixel with a colour and a fourth byte of 0 stays opaque
//   (as a PNG export writes it);
// - any other bitmap is opaque except its pixels of raw value 0, the
//   transparent colour of every library.
TRgbaImage GraphicToRgba(const TDIB& graphic);

// Copies source onto target with its top-left corner at rect's, each source
// pixel repeated to fill rect (nearest pixel, rect may be larger or smaller);
// what falls outside target is left out. Pixels are replaced, not blended.
void DrawScaled(TRgbaImage& target, const TRgbaImage& source, const TFrameRect& rect);

// The picture as a 32-bit bitmap (blue, green, red, alpha in the fourth byte).
TDIB RgbaToDib(const TRgbaImage& image);

// The part of source inside the rectangle, which must lie within it.
TRgbaImage CropRgba(const TRgbaImage& source, int32_t x, int32_t y, int32_t width, int32_t height);

}  // namespace ombrelia
