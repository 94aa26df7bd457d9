// TGA decoding and encoding, on files held in memory: truecolour pictures of
// 24 and 32 bits, uncompressed (image type 2) or run-length coded (type 10).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/Dib.h"

namespace ombrelia {

// Decodes a type 2 or 10 TGA of 24 or 32 bits without a colour map. The rows
// are copied in stored order from the top; a file whose descriptor asks for
// mirroring (bit 4) or whose first row is the bottom row (bit 5 clear) is
// mirrored or turned, and then comes out at 32 bits (0 in the fourth bytes of
// a 24-bit file). Returns false (picture unchanged) for any other kind, a
// zero width or height, or a file that ends early.
bool DecodeTga(std::span<const uint8_t> file, TDIB& picture);

// Encodes a 24- or 32-bit picture as type 10 with descriptor 0: rows from the
// bottom up, run-length packets over the whole pixel sequence. Returns false
// for another depth, an empty picture or a side longer than 65535.
bool EncodeTga(const TDIB& picture, std::vector<uint8_t>& out);

}  // namespace ombrelia
