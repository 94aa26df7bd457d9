// An independent, deliberately plain PNG decoder used as the oracle for the
// conformance tests: non-interlaced images of every colour type and bit depth,
// to 8-bit red, green, blue, alpha. 16-bit samples are rounded to 8 bits
// (v * 255 / 65535), low-bit-depth grey is widened to the full 0-255 range,
// tRNS gives alpha 0 to the matching colour or the palette entry's alpha.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "support/Bytes.h"

namespace ombrelia::test {

struct ReferenceImage {
  uint32_t Width = 0, Height = 0;
  int ColorType = 0;
  bool Interlaced = false;
  bool HasTransparency = false;  // colour types 4 and 6, or a tRNS chunk
  std::vector<uint8_t> Rgba;     // 4 bytes per pixel, rows from the top; empty when interlaced
};

// Reads the chunks and, for a non-interlaced image, the pixels. Nothing for a
// file this decoder does not understand.
std::optional<ReferenceImage> DecodeReferencePng(const Bytes& file);

}  // namespace ombrelia::test
