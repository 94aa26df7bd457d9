// Bit-depth conversion of a bitmap before it goes into a library.
#pragma once

#include "core/Dib.h"

namespace ombrelia {

// Converts bitmap in place to bitCount (8, 16, 24 or 32; any other value does
// nothing).
// - 8 to 16 bits: through the bitmap's colour table; a table entry that is 0 in
//   all four bytes gives the word 0, every other colour a non-zero 5-6-5 word
//   (each channel at least 8 after masking), so no visible colour turns
//   transparent.
// - to 8 bits: a bitmap already in library form (8 bits, default palette,
//   width a multiple of 4) stays as it is. Anything else becomes an 8-bit
//   bitmap with the default palette whose width is rounded up to a multiple of
//   4; each pixel takes the nearest palette colour and the added columns are
//   index 0.
// - other conversions to 16, 24 or 32 bits keep the colours (a 32-bit result
//   has 0 in its fourth bytes).
// A bitmap without pixels becomes max(width, 1) x max(height, 1) at the new
// depth.
void ChangeBitCount(TDIB& bitmap, int bitCount);

}  // namespace ombrelia
