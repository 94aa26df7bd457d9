// Library files written byte by byte from the documented layouts, so that the
// readers are tested against files that do not come from our own writers.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/Bytes.h"

namespace ombrelia::test {

// Pixel rows as a library stores them: bottom-up, each row padded with zeros
// to a multiple of 4 bytes. value(x, y) gives the raw pixel, y from the top.
Bytes PaddedRows(int width, int height, int bitCount, const std::function<uint32_t(int, int)>& value);

struct WilImage {
  int16_t width = 0, height = 0, x = 0, y = 0;
  Bytes pixels;  // what follows the image header
};

struct WilFixture {
  bool oldForm = true;          // 56-byte file header, 8-byte image headers
  uint32_t colorCount = 256;    // 256, 65536, 16777216 or 0xFFFFFFFF
  int32_t indexOffsetField = 1084;  // bytes 56-59 of the 60-byte form
  std::optional<Bytes> palette;     // 1024 bytes; zeros when not given
  std::vector<WilImage> images;
  std::optional<int32_t> indexCount;  // the count in the index header; images.size() when not given
};

// Writes the data file and its index file beside it (name stem + indexExt).
void WriteWilFixture(const std::string& wilPath, const WilFixture& fixture, const std::string& indexExt = ".WIX");

struct WisImage {
  bool compressed = false;
  int16_t width = 0, height = 0, x = 0, y = 0;
  Bytes data;  // pixel data after the 12-byte image header
};

// Writes a WIS file: the 512-byte leading block, the images, the index.
void WriteWisFixture(const std::string& path, const std::vector<WisImage>& images);

struct WzlBlock {
  bool empty = false;  // an index entry of 0 and no block
  uint8_t code = 3;
  int16_t width = 0, height = 0, x = 0, y = 0;
  int32_t storedLength = 0;  // written as given: > 0 for a zlib block
  Bytes block;               // the pixel block after the 16-byte header
};

// Writes a WZL data file and its index (name stem + indexExt).
void WriteWzlFixture(const std::string& wzlPath, const std::vector<WzlBlock>& blocks,
                     const std::string& indexExt = ".wzx");
// A zlib block with its stored length set.
WzlBlock ZlibBlock(uint8_t code, int16_t width, int16_t height, const Bytes& content);
// One zlib stream (zlib's own compress at the default level).
Bytes Zlib(const Bytes& content);

}  // namespace ombrelia::test
