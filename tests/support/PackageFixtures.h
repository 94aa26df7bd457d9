// Packages written byte by byte from the documented layout (with the cipher
// functions, but not with the package writer under test).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/PackageCipher.h"
#include "support/Bytes.h"

namespace ombrelia::test {

struct PakImage {
  bool empty = false;
  // Newer layout: format code, alpha flag, compressed size (> 0: zlib).
  uint8_t code = 3;
  uint8_t alphaFlag = 0;
  int32_t compressedSize = 0;
  // Older layout: block type.
  uint8_t blockType = 0;
  int16_t width = 0, height = 0, x = 0, y = 0;
  Bytes block;  // the pixel block after the image header
};

struct PakFixture {
  // "D3DM2", "d3dm2", "Quilbrent" (version 0), "QUILBRENT" (version 1) or
  // "QUILBRENT2" (version 2).
  std::string signature = "QUILBRENT2";
  bool newerLayout = true;
  uint16_t bitCount = 8;
  std::string password = "secret";
  int checkTextVersion = 2;   // which check text goes into CheckCode; -1: none
  bool keyInHeader = false;   // an old file that still carries its key material
  std::optional<uint32_t> imageCount;  // the header's count; the images' when not given
  std::vector<PakImage> images;
};

// Writes the package and returns its bytes as written.
Bytes WritePakFixture(const std::string& path, const PakFixture& fixture, const TPackageSecrets& secrets = {});

// Where image data starts for a signature: 262, 266 or 269.
int32_t PakDataStart(const std::string& signature);

}  // namespace ombrelia::test
