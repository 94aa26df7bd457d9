// BMP (device-independent bitmap file) decoding and encoding, on files held
// in memory.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/Dib.h"

namespace ombrelia {

struct TBmpInfo {
  int StoredBitCount = 0;  // bits per pixel in the file
  int PaletteSize = 0;     // colour table entries read (files of 1 to 8 bits)
};

// Decodes a BMP file: Windows headers of 40, 52, 56, 108 and 124 bytes, OS/2
// headers of 12 and 16 to 64 bytes; 1, 2, 4 and 8 bits with a palette
// (uncompressed, RLE8, RLE4), 16 bits (5-5-5, bit fields), 24 bits, 32 bits
// (plain or bit fields, with an optional alpha mask); bottom-up and top-down.
// Pictures of up to 8 bits become 8 bits with the file's palette (unused table
// entries black), 16-bit files become 5-6-5, 24 stays 24, 32 stays 32 (a plain
// 32-bit file keeps its fourth bytes, a bit-field file gets its alpha or 0).
// Returns false (picture unchanged) for anything damaged or unsupported.
bool DecodeBmp(std::span<const uint8_t> file, TDIB& picture, TBmpInfo* info = nullptr);

// Encodes a picture at its own depth: 8 bits with a 256-entry colour table,
// 16 bits as 5-6-5 bit fields, 24 and 32 bits plain; bottom-up rows. Returns
// false for an empty picture.
bool EncodeBmp(const TDIB& picture, std::vector<uint8_t>& out);

}  // namespace ombrelia
