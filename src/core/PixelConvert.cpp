/*
 * Converts bitmap depths. EncodeColor packs a colour into its raw pixel value. ConvertBitmapDepth
 * rebuilds the bitmap pixel by pixel into a new one, caching the palette matches when the target
 * is 8 bits.
 */
#include "core/PixelConvert.h"

#include <algorithm>
#include <unordered_map>

#include "core/DefaultPalette.h"

namespace ombrelia {

uint32_t EncodeColor(TRGB c, int bitCount) {
  // Low bits are dropped: r=255, g=128, b=8 gives 31<<11 | 32<<5 | 1 = 0xFC01.
  if (bitCount == 16) return (uint32_t(c.r >> 3) << 11) | (uint32_t(c.g >> 2) << 5) | uint32_t(c.b >> 3);
  return (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | uint32_t(c.b);
}

bool ConvertBitmapDepth(TDIB& bitmap, int bitCount) {
  if (!TDIB::IsValidBitCount(bitCount)) return false;
  if (bitmap.BitCount() == bitCount) return true;
  if (bitmap.Empty()) {
    // An empty bitmap is only resized, and its pixels are not converted; whether SetSize succeeds
    // becomes the result.
    return bitmap.SetSize(std::max(bitmap.Width(), 1), std::max(bitmap.Height(), 1), bitCount);
  }
  TDIB converted(bitmap.Width(), bitmap.Height(), bitCount);
  // Pictures repeat few colours; remembering the matches makes the nearest
  // colour search cheap for large pictures.
  std::unordered_map<uint32_t, uint8_t> nearest;
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) {
      const TRGB c = bitmap.Color(x, y);
      uint32_t value;
      if (bitCount == 8) {
        // Keyed by the full 24-bit colour, so equal colours share one nearest-index search.
        const uint32_t key = EncodeColor(c, 24);
        auto it = nearest.find(key);
        if (it == nearest.end()) it = nearest.emplace(key, NearestPaletteIndex(c.r, c.g, c.b)).first;
        value = it->second;
      } else {
        value = EncodeColor(c, bitCount);
      }
      converted.SetPixel(x, y, value);
    }
  }
  bitmap = std::move(converted);
  return true;
}

}  // namespace ombrelia
