// The bitmap, its raw layout and the default palette.
#include <gtest/gtest.h>

#include <climits>
#include <new>
#include <tuple>

#include "core/DefaultPalette.h"
#include "core/Dib.h"

namespace ombrelia {
namespace {

// Reads a default-palette entry, stored as a TRGBQuad, and reorders it into a TRGB with red first.
TRGB PaletteColor(int index) {
  const TRGBQuad& q = DefaultPalette()[size_t(index)];
  return {q.rgbRed, q.rgbGreen, q.rgbBlue};
}

TEST(DefaultPaletteTest, EntriesAreStoredBlueGreenRedZero) {
  struct Case {
    int index;
    uint32_t rgb;
  };
  for (const Case& c : {Case{0, 0x000000}, Case{1, 0x800000}, Case{7, 0xC0C0C0}, Case{8, 0x558097},
                        Case{146, 0x44DDFF}, Case{191, 0xCA352C}, Case{249, 0xFF0000}, Case{255, 0xFFFFFF}}) {
    const TRGBQuad& q = DefaultPalette()[size_t(c.index)];
    // The case gives the colour as 0xRRGGBB, so its lowest byte is blue. For 0x800000 the expected
    // quad is {0x00, 0x00, 0x80, 0}.
    EXPECT_EQ(q, (TRGBQuad{uint8_t(c.rgb), uint8_t(c.rgb >> 8), uint8_t(c.rgb >> 16), 0})) << "entry " << c.index;
  }
}

// Only the colour is compared, not the index, because several entries may hold the same colour and
// any of them is a correct match.
TEST(DefaultPaletteTest, EveryPaletteColourMatchesAnEntryOfThatColour) {
  for (int i = 0; i < 256; ++i) {
    const TRGB c = PaletteColor(i);
    EXPECT_EQ(PaletteColor(NearestPaletteIndex(c.r, c.g, c.b)), c) << "entry " << i;
  }
}

// Index 0 is kept for exact black, the transparent index, so the nearest match must never return
// it for any other colour.
TEST(DefaultPaletteTest, OnlyBlackMapsToTheTransparentIndex) {
  EXPECT_EQ(NearestPaletteIndex(0, 0, 0), 0);
  // Colours next to black would be nearest to entry 0; they must stay visible.
  for (const TRGB c : {TRGB{1, 0, 0}, TRGB{0, 1, 0}, TRGB{0, 0, 1}, TRGB{2, 2, 2}}) {
    EXPECT_NE(NearestPaletteIndex(c.r, c.g, c.b), 0) << int(c.r) << "," << int(c.g) << "," << int(c.b);
  }
  // Steps of 15 give 18 values per channel (0, 15, …, 255), so 18³ − 1 = 5831 colours are checked
  // besides black.
  for (int r = 0; r < 256; r += 15) {
    for (int g = 0; g < 256; g += 15) {
      for (int b = 0; b < 256; b += 15) {
        if (r + g + b == 0) continue;
        ASSERT_NE(NearestPaletteIndex(uint8_t(r), uint8_t(g), uint8_t(b)), 0) << r << "," << g << "," << b;
      }
    }
  }
}

TEST(DefaultPaletteTest, NearColoursMatchTheClosestEntry) {
  EXPECT_EQ(NearestPaletteIndex(254, 1, 0), 249);        // FF0000, not FB0000
  EXPECT_EQ(NearestPaletteIndex(0x81, 0x80, 0x7F), 248);  // 808080
  EXPECT_EQ(NearestPaletteIndex(0xFE, 0xFE, 0xFE), 255);
}

// Each row takes width × bitCount / 8 bytes, rounded up to a multiple of 4. For example 33 × 24
// bits is 99 bytes and rounds to 100, and 9 × 16 bits is 18 and rounds to 20. BitsSize is that row
// size times the height of 3.
TEST(DibTest, RowsArePaddedToFourBytes) {
  struct Case {
    int width, bitCount, rowBytes;
  };
  for (const Case& c : {Case{1, 8, 4}, Case{4, 8, 4}, Case{5, 8, 8}, Case{33, 8, 36}, Case{1, 16, 4},
                        Case{3, 16, 8}, Case{9, 16, 20}, Case{1, 24, 4}, Case{3, 24, 12}, Case{5, 24, 16},
                        Case{7, 24, 24}, Case{33, 24, 100}, Case{1, 32, 4}, Case{33, 32, 132}}) {
    TDIB bmp(c.width, 3, c.bitCount);
    EXPECT_EQ(bmp.RowBytes(), c.rowBytes) << c.width << " x " << c.bitCount;
    EXPECT_EQ(TDIB::RowBytesFor(c.width, c.bitCount), c.rowBytes);
    EXPECT_EQ(bmp.BitsSize(), size_t(c.rowBytes) * 3);
  }
}

// Every byte of the new buffer is zero, the row padding included.
TEST(DibTest, NewEightBitBitmapHasTheDefaultPaletteAndZeroPixels) {
  TDIB bmp(3, 2, 8);
  EXPECT_EQ(bmp.ColorTable(), DefaultPalette());
  for (size_t i = 0; i < bmp.BitsSize(); ++i) ASSERT_EQ(bmp.Bits()[i], 0);
}

// Pixel access over every depth and awkward widths.
class DibPixelTest : public testing::TestWithParam<std::tuple<int, int>> {};

// The value is masked to bitCount bits so it fits the pixel exactly. A 32-bit pixel takes it
// whole, because 1u << 32 would be undefined.
uint32_t TestValue(int x, int y, int bitCount) {
  const uint32_t v = 0x9E3779B1u * uint32_t(x * 7 + y * 131 + 1);
  return bitCount == 32 ? v : v & ((1u << bitCount) - 1);
}

// Checks both the pixel API and the raw layout. Rows are stored bottom-up, each pixel's bytes go
// lowest byte first, and the padding at each row's end stays zero after every SetPixel.
TEST_P(DibPixelTest, PixelsRoundTripThroughTheBottomUpBuffer) {
  const auto [bitCount, width] = GetParam();
  const int height = 3;
  TDIB bmp(width, height, bitCount);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) bmp.SetPixel(x, y, TestValue(x, y, bitCount));

  const int bpp = bitCount / 8;
  for (int y = 0; y < height; ++y) {
    // Row y from the top is row height-1-y in the buffer.
    const uint8_t* row = bmp.Bits() + size_t(height - 1 - y) * size_t(bmp.RowBytes());
    EXPECT_EQ(bmp.ScanLine(y), row);
    for (int x = 0; x < width; ++x) {
      const uint32_t v = TestValue(x, y, bitCount);
      ASSERT_EQ(bmp.Pixel(x, y), v) << x << "," << y;
      for (int i = 0; i < bpp; ++i) ASSERT_EQ(row[x * bpp + i], uint8_t(v >> (8 * i))) << "little-endian";
    }
    for (int i = width * bpp; i < bmp.RowBytes(); ++i) ASSERT_EQ(row[i], 0) << "padding of row " << y;
  }
}

// Fill must write only pixels; the padding bytes after each row's width × bitCount / 8 stay zero.
TEST_P(DibPixelTest, FillSetsEveryPixelAndKeepsPaddingZero) {
  const auto [bitCount, width] = GetParam();
  TDIB bmp(width, 3, bitCount);
  const uint32_t value = TestValue(5, 5, bitCount);
  bmp.Fill(value);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < width; ++x) ASSERT_EQ(bmp.Pixel(x, y), value);
    for (int i = width * (bitCount / 8); i < bmp.RowBytes(); ++i) ASSERT_EQ(bmp.ScanLine(y)[i], 0);
  }
}

// 4 depths × 6 widths make 24 cases. The odd widths leave row padding at 8, 16 and 24 bits.
INSTANTIATE_TEST_SUITE_P(DepthsAndWidths, DibPixelTest,
                         testing::Combine(testing::Values(8, 16, 24, 32), testing::Values(1, 3, 5, 7, 9, 33)));

// An 8-bit raw value is an index into the colour table. The 16-bit cases show 5 bits of red at the
// top, 6 of green and 5 of blue at the bottom. At 32 bits the top byte is ignored, so 0xAB123456
// gives 12, 34, 56.
TEST(DibTest, ColorDecodesEachDepth) {
  struct Case {
    int bitCount;
    uint32_t raw;
    TRGB color;
  };
  for (const Case& c : {Case{8, 8, {0x55, 0x80, 0x97}}, Case{8, 255, {255, 255, 255}}, Case{16, 0xF800, {255, 0, 0}},
                        Case{16, 0x07E0, {0, 255, 0}}, Case{16, 0x001F, {0, 0, 255}},
                        Case{16, 0x8410, {0x84, 0x82, 0x84}}, Case{24, 0x123456, {0x12, 0x34, 0x56}},
                        Case{32, 0xAB123456, {0x12, 0x34, 0x56}}}) {
    TDIB bmp(2, 2, c.bitCount);
    bmp.SetPixel(1, 1, c.raw);
    EXPECT_EQ(bmp.Color(1, 1), c.color) << c.bitCount << " bits, raw " << std::hex << c.raw;
  }
}

// Color reads the bitmap's own table, not DefaultPalette. The quad is stored blue, green, red, so
// {30, 20, 10, 0} decodes as red 10, green 20, blue 30.
TEST(DibTest, EightBitColourUsesTheBitmapsOwnTable) {
  TDIB bmp(1, 1, 8);
  bmp.ColorTable()[3] = TRGBQuad{30, 20, 10, 0};
  bmp.SetPixel(0, 0, 3);
  EXPECT_EQ(bmp.Color(0, 0), (TRGB{10, 20, 30}));
}

// The cases are negative sizes, depths other than 8, 16, 24 and 32, and sizes too large to
// allocate. A width of INT_MAX is refused even at height 0. A refused SetSize must keep the old
// size, depth and pixels, and the constructor throws std::bad_alloc for the same input.
TEST(DibTest, AbsurdSizesAreRefused) {
  struct Case {
    int width, height, bitCount;
  };
  for (const Case& c : {Case{-1, 1, 8}, Case{1, -1, 8}, Case{1, 1, 0}, Case{1, 1, 12}, Case{1, 1, 1},
                        Case{65536, 65536, 32}, Case{INT_MAX, INT_MAX, 32}, Case{INT_MAX, 1, 24},
                        Case{INT_MAX, 0, 32}}) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " x " << c.bitCount);
    TDIB bmp(2, 2, 24);
    bmp.SetPixel(1, 0, 0x123456);
    EXPECT_FALSE(bmp.SetSize(c.width, c.height, c.bitCount));
    EXPECT_EQ(bmp.Width(), 2);
    EXPECT_EQ(bmp.Height(), 2);
    EXPECT_EQ(bmp.BitCount(), 24);
    EXPECT_EQ(bmp.Pixel(1, 0), 0x123456u);
    EXPECT_THROW(TDIB(c.width, c.height, c.bitCount), std::bad_alloc);
  }
}

// A successful SetSize clears the pixels: the 9s from Fill are gone. The new row is 3 × 2 = 6
// bytes, padded to 8. A size of 0 × 0 leaves an empty bitmap with no bits.
TEST(DibTest, SetSizeResizesAndClears) {
  TDIB bmp(2, 2, 8);
  bmp.Fill(9);
  ASSERT_TRUE(bmp.SetSize(3, 1, 16));
  EXPECT_EQ(bmp.RowBytes(), 8);
  EXPECT_EQ(bmp.Pixel(2, 0), 0u);
  ASSERT_TRUE(bmp.SetSize(0, 0, 8));
  EXPECT_TRUE(bmp.Empty());
  EXPECT_EQ(bmp.BitsSize(), 0u);
}

// TPNGObject keeps one alpha byte per pixel beside the colour bits, and every pixel starts opaque
// at 0xFF. The clone is taken through a TDIB reference, so it must still be a TPNGObject for
// AsAlphaGraphic to find its plane, while a plain TDIB gives nullptr.
TEST(DibTest, AlphaGraphicKeepsItsPlaneThroughClone) {
  TDIB color(2, 1, 24);
  color.SetPixel(1, 0, 0xFF0000);
  TPNGObject png(color);
  ASSERT_EQ(png.AlphaPlane().size(), 2u);
  EXPECT_EQ(png.Alpha(0, 0), 0xFF);  // starts opaque
  png.SetAlpha(1, 0, 7);

  const std::unique_ptr<TDIB> copy = static_cast<const TDIB&>(png).Clone();
  const TPNGObject* alpha = AsAlphaGraphic(copy.get());
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(alpha->Alpha(1, 0), 7);
  EXPECT_EQ(alpha->Pixel(1, 0), 0xFF0000u);
  EXPECT_EQ(AsAlphaGraphic(&color), nullptr);
}

}  // namespace
}  // namespace ombrelia
