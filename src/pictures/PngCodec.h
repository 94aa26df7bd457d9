// PNG decoding (through libpng) and encoding, on files held in memory.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/Dib.h"

namespace ombrelia {

struct TPngInfo {
  int ColorType = -1;     // IHDR colour type: 0 grey, 2 RGB, 3 indexed, 4 grey+alpha, 6 RGBA
  bool HasAlpha = false;  // colour type 4 or 6, or a tRNS chunk: the picture is 32 bits with alpha
};

// Decodes a whole PNG file. Every colour type, bit depth and interlacing is
// read; 16-bit samples are scaled to 8 bits, gamma and other ancillary chunks
// are ignored. Output: indexed -> 8 bits with the PLTE palette (entries past
// it black); grey -> 8 bits with a grey ramp; truecolour -> 24 bits; anything
// with transparency -> 32 bits, alpha in the fourth byte. Returns false (and
// leaves picture unchanged) for a damaged or oversized file.
bool DecodePng(std::span<const uint8_t> file, TDIB& picture, TPngInfo* info = nullptr);

// Encodes a picture: 8 bits as indexed with its colour table, 16 and 24 bits
// as truecolour, 32 bits as truecolour with alpha from the fourth bytes, all
// at 8 bits a sample, not interlaced. Any thread may call it. Returns false
// for an empty picture or when memory runs out.
bool EncodePng(const TDIB& picture, std::vector<uint8_t>& out);

}  // namespace ombrelia
