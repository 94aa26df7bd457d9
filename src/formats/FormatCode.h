// The format code byte of the image headers of WZL libraries and of the
// newer package layout: the pixel format of each image.
//   0 any other depth, 1 one bit, 2 four bits  -> cannot be decoded
//   3 eight bits (default palette), 4 and 5 sixteen bits 5-6-5 (4 is never
//   written), 6 twenty-four bits, 7 thirty-two bits
#pragma once

#include <cstdint>

namespace ombrelia {

inline uint8_t FormatCodeForBitCount(int bitCount) {
  switch (bitCount) {
    case 1: return 1;
    case 4: return 2;
    case 8: return 3;
    case 16: return 5;
    case 24: return 6;
    case 32: return 7;
    default: return 0;
  }
}

// The depth a format code decodes to, or 0 when it cannot be decoded.
inline int DecodableBitCount(uint8_t formatCode) {
  switch (formatCode) {
    case 3: return 8;
    case 4:
    case 5: return 16;
    case 6: return 24;
    case 7: return 32;
    default: return 0;
  }
}

// Bits per pixel a format code stands for when sizing rows, also for the
// codes that cannot be decoded.
inline int FormatCodeBits(uint8_t formatCode) {
  switch (formatCode) {
    case 0:
    case 1: return 1;
    case 2: return 4;
    case 3: return 8;
    case 4:
    case 5: return 16;
    case 6: return 24;
    default: return 32;
  }
}

}  // namespace ombrelia
