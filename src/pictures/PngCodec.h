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

// The pieces of EncodePng that an animated PNG is built from: the colour
// type EncodePng writes a picture in (3, 2 or 6), the zlib stream of its
// filtered rows (false for an empty picture or when memory runs out),
// the signature and the header chunk (IHDR) of the picture, and one chunk
// (length, type, data, CRC) appended to a file.
uint8_t PngColorTypeOf(const TDIB& picture);
bool CompressPngImage(const TDIB& picture, std::vector<uint8_t>& stream);
void StartPngFile(std::vector<uint8_t>& file, const TDIB& picture);
void AppendPngChunk(std::vector<uint8_t>& file, const char (&type)[5], const uint8_t* data, size_t size);

}  // namespace ombrelia
