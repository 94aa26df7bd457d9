// Depth conversion of bitmaps.
#pragma once

#include <cstdint>

#include "core/Dib.h"

namespace ombrelia {

// The raw pixel value of a colour at 16 (5-6-5), 24 or 32 bits (fourth byte 0).
uint32_t EncodeColor(TRGB c, int bitCount);

// Brings a bitmap to another depth, in place, as the library encoders do
// before they copy its pixel buffer:
// - to 8 bits: same size, default palette, each pixel the nearest colour;
// - to 16 bits: 5-6-5; to 24 and 32 bits: 8-8-8 (fourth byte 0).
// A bitmap without pixels becomes max(width, 1) x max(height, 1) at the new
// depth, all pixels 0. The same depth leaves the bitmap as it is (at 8 bits
// its own colour table is then ignored by the encoders). Returns false for an
// unsupported depth.
bool ConvertBitmapDepth(TDIB& bitmap, int bitCount);

}  // namespace ombrelia
