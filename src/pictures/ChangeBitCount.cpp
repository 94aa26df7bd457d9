#include "pictures/ChangeBitCount.h"

#include <algorithm>
#include <unordered_map>

#include "core/DefaultPalette.h"
#include "core/PixelConvert.h"

namespace ombrelia {
namespace {

bool HasDefaultPalette(const TDIB& bitmap) {
  const TRGBQuads& own = bitmap.ColorTable();
  const TRGBQuads& def = DefaultPalette();
  for (size_t i = 0; i < own.size(); ++i) {
    if (own[i].rgbRed != def[i].rgbRed || own[i].rgbGreen != def[i].rgbGreen || own[i].rgbBlue != def[i].rgbBlue) {
      return false;
    }
  }
  return true;
}

// 8 to 16 bits through the colour table. An all-zero entry is transparent
// black and gives 0; any other entry keeps each channel at least 8 after
// masking, so it stays a visible, non-zero word.
void EightToSixteen(TDIB& bitmap) {
  uint16_t words[256];
  for (size_t i = 0; i < 256; ++i) {
    const TRGBQuad& q = bitmap.ColorTable()[i];
    if (q == TRGBQuad{}) {
      words[i] = 0;
      continue;
    }
    const uint32_t r = std::max<uint32_t>(q.rgbRed & 0xF8, 8);
    const uint32_t g = std::max<uint32_t>(q.rgbGreen & 0xFC, 8);
    const uint32_t b = std::max<uint32_t>(q.rgbBlue & 0xF8, 8);
    words[i] = uint16_t((r << 8) | (g << 3) | (b >> 3));
  }
  TDIB converted(bitmap.Width(), bitmap.Height(), 16);
  for (int y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* src = bitmap.ScanLine(y);
    uint8_t* dst = converted.ScanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      dst[2 * x] = uint8_t(words[src[x]]);
      dst[2 * x + 1] = uint8_t(words[src[x]] >> 8);
    }
  }
  bitmap = std::move(converted);
}

// To an 8-bit bitmap with the default palette, its width rounded up to a
// multiple of 4; each pixel becomes the nearest palette colour, the added
// columns index 0.
void ToEightBits(TDIB& bitmap) {
  const int width = (bitmap.Width() + 3) / 4 * 4;
  TDIB converted(width, bitmap.Height(), 8);
  std::unordered_map<uint32_t, uint8_t> nearest;
  for (int y = 0; y < bitmap.Height(); ++y) {
    uint8_t* dst = converted.ScanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      const TRGB c = bitmap.Color(x, y);
      const uint32_t key = EncodeColor(c, 24);
      auto it = nearest.find(key);
      if (it == nearest.end()) it = nearest.emplace(key, NearestPaletteIndex(c.r, c.g, c.b)).first;
      dst[x] = it->second;
    }
  }
  bitmap = std::move(converted);
}

}  // namespace

void ChangeBitCount(TDIB& bitmap, int bitCount) {
  if (!TDIB::IsValidBitCount(bitCount)) return;
  if (bitmap.Empty()) {
    // A bitmap without pixels: the smallest one at the new depth (at 8 bits
    // with the width every 8-bit library picture has, a multiple of 4).
    const int width = std::max(bitmap.Width(), 1);
    bitmap.SetSize(bitCount == 8 ? (width + 3) / 4 * 4 : width, std::max(bitmap.Height(), 1), bitCount);
    return;
  }
  if (bitCount == 8) {
    if (bitmap.BitCount() == 8 && bitmap.Width() % 4 == 0 && HasDefaultPalette(bitmap)) return;
    ToEightBits(bitmap);
  } else if (bitCount == 16 && bitmap.BitCount() == 8) {
    EightToSixteen(bitmap);
  } else {
    ConvertBitmapDepth(bitmap, bitCount);
  }
}

}  // namespace ombrelia
