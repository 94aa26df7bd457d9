/*
 * Trims pictures by scanning inward for the first and last visible rows and columns, then copies
 * the kept rectangle row by row for both the colour and the alpha bitmap; also moves alpha between
 * a graphic's plane and a separate 8-bit bitmap.
 */
#include "core/BitmapOps.h"

#include <cstring>

namespace ombrelia {

TTrimMargins FindTrimMargins(int width, int height, const std::function<bool(int, int)>& visible) {
  auto rowVisible = [&](int y) {
    for (int x = 0; x < width; ++x)
      if (visible(x, y)) return true;
    return false;
  };
  auto columnVisible = [&](int x) {
    for (int y = 0; y < height; ++y)
      if (visible(x, y)) return true;
    return false;
  };
  TTrimMargins m;
  int y0 = 0;
  while (y0 < height && !rowVisible(y0)) ++y0;
  if (y0 >= height) return m;  // nothing visible: nothing is trimmed
  int x0 = 0;
  while (x0 < width && !columnVisible(x0)) ++x0;
  // The bottom and right scans stop at y0 and x0, which are known to hold content, so they never
  // cross the start.
  int y1 = height - 1;
  while (y1 > y0 && !rowVisible(y1)) --y1;
  int x1 = width - 1;
  while (x1 > x0 && !columnVisible(x1)) --x1;
  // One empty line stays on each side: height 10 with content in rows 3 to 6 gives top 2 and
  // bottom 2 (10 - 2 - 6), which keeps rows 2 to 7.
  m.top = y0 > 0 ? y0 - 1 : 0;
  m.left = x0 > 0 ? x0 - 1 : 0;
  m.bottom = y1 < height - 1 ? height - 2 - y1 : 0;
  m.right = x1 < width - 1 ? width - 2 - x1 : 0;
  return m;
}

TDIB CropBitmap(const TDIB& source, int left, int top, int width, int height) {
  TDIB out(width, height, source.BitCount());
  const size_t bpp = size_t(source.BytesPerPixel());
  for (int y = 0; y < height; ++y) {
    // ScanLine counts from the top, so crop row y is source row top + y; nothing here checks
    // bounds, so the caller must keep the rectangle inside the source.
    std::memcpy(out.ScanLine(y), source.ScanLine(top + y) + size_t(left) * bpp, size_t(width) * bpp);
  }
  return out;
}

std::unique_ptr<TDIB> AlphaBitmapOf(const TDIB& graphic) {
  const TPNGObject* png = AsAlphaGraphic(&graphic);
  // A plane whose size is not width times height counts as no alpha.
  if (!png || png->AlphaPlane().size() != size_t(png->Width()) * size_t(png->Height())) return nullptr;
  auto alpha = std::make_unique<TDIB>(png->Width(), png->Height(), 8);
  for (int y = 0; y < png->Height(); ++y) {
    std::memcpy(alpha->ScanLine(y), png->AlphaPlane().data() + size_t(y) * size_t(png->Width()),
                size_t(png->Width()));
  }
  return alpha;
}

std::unique_ptr<TDIB> CombineAlpha(std::unique_ptr<TDIB> color, const TDIB* alpha) {
  if (!color || !alpha || alpha->Width() != color->Width() || alpha->Height() != color->Height() ||
      alpha->BitCount() != 8)
    return color;
  // The colours move into the graphic: the image is never held twice.
  auto graphic = std::make_unique<TPNGObject>(std::move(*color));
  // Colour type 6 marks colour with alpha, whatever the source's type was.
  graphic->SetColorType(6);
  for (int y = 0; y < graphic->Height(); ++y) {
    std::memcpy(graphic->AlphaPlane().data() + size_t(y) * size_t(graphic->Width()), alpha->ScanLine(y),
                size_t(graphic->Width()));
  }
  return graphic;
}

std::optional<TTrimmedPicture> TrimPicture(const TDIB& color, const TDIB* alpha, int32_t x, int32_t y) {
  const TDIB& mask = alpha ? *alpha : color;
  const int width = color.Width(), height = color.Height();
  const TTrimMargins m = FindTrimMargins(width, height, [&](int px, int py) { return mask.Pixel(px, py) != 0; });
  if (m.None()) return std::nullopt;
  const int w = width - m.left - m.right, h = height - m.top - m.bottom;
  // The int16_t casts wrap offsets that fall outside 16 bits, as image headers store them.
  TTrimmedPicture out{CropBitmap(color, m.left, m.top, w, h), nullptr, int16_t(x + m.left), int16_t(y + m.top)};
  if (alpha) out.alpha = std::make_unique<TDIB>(CropBitmap(*alpha, m.left, m.top, w, h));
  return out;
}

}  // namespace ombrelia
