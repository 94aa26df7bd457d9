// BMP details the suite shows only as a whole: run-length records, 5-5-5
// pixels and the bound on run-length pictures, on files built byte by byte.
#include <gtest/gtest.h>

#include "pictures/BmpCodec.h"
#include "support/Bytes.h"

namespace ombrelia::test {
namespace {

// File header, 40-byte info header, colour table (grey ramp at up to 8 bits),
// then data.
Bytes MakeBmp(int32_t width, int32_t height, uint16_t bitCount, uint32_t compression, const Bytes& data) {
  const uint32_t colors = bitCount <= 8 ? 1u << bitCount : 0;
  const uint32_t offBits = 14 + 40 + colors * 4;
  Bytes b = {'B', 'M'};
  AppendU32(b, offBits + uint32_t(data.size()));
  AppendU32(b, 0);
  AppendU32(b, offBits);
  AppendU32(b, 40);
  AppendI32(b, width);
  AppendI32(b, height);
  AppendU16(b, 1);
  AppendU16(b, bitCount);
  AppendU32(b, compression);
  AppendU32(b, uint32_t(data.size()));
  AppendZeros(b, 8);
  AppendU32(b, colors);
  AppendU32(b, 0);
  for (uint32_t i = 0; i < colors; ++i) Append(b, {uint8_t(i), uint8_t(i), uint8_t(i), 0});
  Append(b, data);
  return b;
}

struct RleCase {
  const char* Name;
  int Width, Height;
  uint32_t Compression;  // 1 = RLE8, 2 = RLE4
  Bytes Data;
  std::vector<std::vector<uint8_t>> RowsFromTop;  // empty: refused
};

TEST(BmpReader, RunLengthRecords) {
  const RleCase cases[] = {
      {"runs, literal with padding, delta, end",
       4, 3, 1,
       {0x03, 5, 0x00, 0x00,                    // bottom row: 5 5 5, end of row
        0x00, 0x03, 7, 8, 9, 0x00,              // literal 7 8 9 and its pad byte
        0x00, 0x02, 0x00, 0x01, 0x01, 4,        // delta to (3, top row), then 4
        0x00, 0x01},                            // end of picture
       {{0, 0, 0, 4}, {7, 8, 9, 0}, {5, 5, 5, 0}}},
      {"four-bit runs alternate nibbles", 5, 1, 2, {0x05, 0x12, 0x00, 0x01}, {{1, 2, 1, 2, 1}}},
      {"four-bit literal", 3, 1, 2, {0x00, 0x03, 0xAB, 0xC0, 0x00, 0x01}, {{10, 11, 12}}},
      {"data ending early leaves 0", 3, 2, 1, {0x02, 9}, {{0, 0, 0}, {9, 9, 0}}},
      {"run past the row", 4, 1, 1, {0x05, 1, 0x00, 0x01}, {}},
      {"literal past the row", 2, 1, 1, {0x00, 0x03, 1, 2, 3, 0, 0x00, 0x01}, {}},
      {"delta past the picture", 2, 2, 1, {0x00, 0x02, 0x00, 0x05, 0x00, 0x01}, {}},
      {"literal cut", 4, 1, 1, {0x00, 0x04, 1, 2}, {}},
  };
  for (const RleCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TDIB picture;
    const bool ok = DecodeBmp(MakeBmp(c.Width, c.Height, c.Compression == 1 ? 8 : 4, c.Compression, c.Data), picture);
    ASSERT_EQ(ok, !c.RowsFromTop.empty());
    if (!ok) continue;
    ASSERT_EQ(picture.BitCount(), 8);
    for (int y = 0; y < c.Height; ++y) {
      for (int x = 0; x < c.Width; ++x) {
        EXPECT_EQ(picture.Pixel(x, y), c.RowsFromTop[size_t(y)][size_t(x)]) << x << "," << y;
      }
    }
  }
}

TEST(BmpReader, RunLengthPicturesAreBounded) {
  // Two bytes can describe a picture of any size; beyond 2^26 pixels the
  // file is refused instead of allocating for it.
  TDIB picture;
  EXPECT_FALSE(DecodeBmp(MakeBmp(20000, 20000, 8, 1, {0x00, 0x01}), picture));
  EXPECT_TRUE(DecodeBmp(MakeBmp(4096, 4096, 8, 1, {0x00, 0x01}), picture));
  EXPECT_EQ(picture.Width(), 4096);
  // Uncompressed pixel data must be in the file.
  EXPECT_FALSE(DecodeBmp(MakeBmp(20000, 20000, 24, 0, Bytes(64, 1)), picture));
}

TEST(BmpReader, FiveFiveFivePixelsBecomeFiveSixFive) {
  Bytes data;
  for (uint16_t v : {0x7FFF, 0x0421, 0x7C00, 0x0000}) AppendU16(data, v);
  TDIB picture;
  ASSERT_TRUE(DecodeBmp(MakeBmp(4, 1, 16, 0, data), picture));
  ASSERT_EQ(picture.BitCount(), 16);
  EXPECT_EQ(picture.Pixel(0, 0), 0xFFFFu);
  EXPECT_EQ(picture.Pixel(1, 0), 0x0841u);
  EXPECT_EQ(picture.Pixel(2, 0), 0xF800u);
  EXPECT_EQ(picture.Pixel(3, 0), 0u);
}

}  // namespace
}  // namespace ombrelia::test
