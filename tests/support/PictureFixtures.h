// Picture files built byte by byte from their layouts, for tests that must not
// depend on the writers under test.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/Bytes.h"

namespace ombrelia::test {

// A chunk placed after IHDR. Its length field says ClaimedLength when given
// (a damaged chunk: the data and its CRC follow as they are), else the
// data's length.
struct PngChunk {
  std::string Type;  // four letters
  Bytes Data;
  std::optional<uint32_t> ClaimedLength;
};

// A non-interlaced PNG: signature, IHDR, the extra chunks, optional PLTE and
// tRNS, one IDAT (every row with filter 0, deflated), IEND. rows holds the
// packed samples of each row without the filter byte, top row first.
struct PngFixture {
  uint32_t Width = 0, Height = 0;
  uint8_t BitDepth = 8, ColorType = 6;
  Bytes Rows;
  Bytes Palette;       // PLTE payload: red, green, blue per entry
  Bytes Transparency;  // tRNS payload
  std::vector<PngChunk> Extra;
};
Bytes MakePng(const PngFixture& fixture);

}  // namespace ombrelia::test
