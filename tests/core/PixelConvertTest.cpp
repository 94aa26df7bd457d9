// Depth conversion of bitmaps before they are encoded into a library.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <tuple>

#include "core/DefaultPalette.h"
#include "core/PixelConvert.h"

namespace ombrelia {
namespace {

// In 5-6-5, 0x84 keeps its top 5 bits, 16, giving 0x8000 for red; 0x82 keeps its top 6, 32, giving
// 0x400 for green; blue gives 0x10; together 0x8410.
TEST(PixelConvertTest, EncodeColorPacksEachDepth) {
  EXPECT_EQ(EncodeColor({255, 255, 255}, 16), 0xFFFFu);
  EXPECT_EQ(EncodeColor({255, 0, 0}, 16), 0xF800u);
  EXPECT_EQ(EncodeColor({0x84, 0x82, 0x84}, 16), 0x8410u);
  EXPECT_EQ(EncodeColor({0x12, 0x34, 0x56}, 24), 0x123456u);
  // 32 bits packs as 24, with red in the high byte and the fourth byte 0.
  EXPECT_EQ(EncodeColor({0x12, 0x34, 0x56}, 32), 0x123456u);
}

// Black (raw 0), colours every depth holds exactly, and a grey that 5-6-5 cannot.
constexpr TRGB kColors[] = {{0, 0, 0},       {255, 0, 0},     {0, 255, 0},       {0, 0, 255},
                            {255, 255, 255}, {255, 255, 0},   {0xC0, 0xC0, 0xC0}};
// Seven colours, so each row is seven pixels wide.
constexpr int kWidth = int(std::size(kColors));

// This searches the 256 default entries and returns the first exact match, or -1 when there is
// none.
int PaletteIndexOf(TRGB c) {
  for (int i = 0; i < 256; ++i) {
    const TRGBQuad& q = DefaultPalette()[size_t(i)];
    if (q.rgbRed == c.r && q.rgbGreen == c.g && q.rgbBlue == c.b) return i;
  }
  return -1;
}

// Two rows of the test colours, the second in reverse order.
TDIB MakeSource(int bitCount) {
  TDIB bmp(kWidth, 2, bitCount);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // The second row is reversed, so each colour also sits at a second place; black, at x 0 in
      // row 0, is at x 6 in row 1.
      const TRGB c = kColors[y == 0 ? x : kWidth - 1 - x];
      // At 8 bits the pixel is a palette index, at other depths the packed colour.
      bmp.SetPixel(x, y, bitCount == 8 ? uint32_t(PaletteIndexOf(c)) : EncodeColor(c, bitCount));
    }
  }
  return bmp;
}

class ConvertDepthTest : public testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(ConvertDepthTest, KeepsColoursWithinThePrecisionOfTheTarget) {
  // All 16 pairs of depths run, each to the same depth too.
  const auto [from, to] = GetParam();
  const TDIB source = MakeSource(from);
  TDIB bmp = source;
  ASSERT_TRUE(ConvertBitmapDepth(bmp, to));

  ASSERT_EQ(bmp.BitCount(), to);
  ASSERT_EQ(bmp.Width(), source.Width());
  ASSERT_EQ(bmp.Height(), source.Height());
  if (to == 8) {
    // An 8-bit result carries the default palette as its colour table.
    EXPECT_EQ(bmp.ColorTable(), DefaultPalette());
  }
  // 5-6-5 loses the low bits; everything else is exact for these colours.
  const int tolerance = (from == 16 || to == 16) ? 8 : 0;
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      SCOPED_TRACE(testing::Message() << from << " -> " << to << " bits, pixel " << x << "," << y);
      const TRGB want = source.Color(x, y), got = bmp.Color(x, y);
      EXPECT_LE(std::abs(got.r - want.r), tolerance);
      EXPECT_LE(std::abs(got.g - want.g), tolerance);
      EXPECT_LE(std::abs(got.b - want.b), tolerance);
      // A raw 0 is transparent and must stay 0, while any other value must not become 0.
      if (source.Pixel(x, y) == 0) {
        EXPECT_EQ(bmp.Pixel(x, y), 0u) << "transparent stays transparent";
      } else {
        EXPECT_NE(bmp.Pixel(x, y), 0u) << "visible stays visible";
      }
      if (to == 32) {
        // The fourth byte of a 32-bit pixel stays 0.
        EXPECT_EQ(bmp.Pixel(x, y) >> 24, 0u) << "fourth byte";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllDepths, ConvertDepthTest,
                         testing::Combine(testing::Values(8, 16, 24, 32), testing::Values(8, 16, 24, 32)));

TEST(PixelConvertTest, EightBitSourceIsReadThroughItsOwnTable) {
  TDIB bmp(1, 1, 8);
  // The table's fields run blue, green, red: 30, 20 and 10 come out as 0x0A141E, red in the high
  // byte.
  bmp.ColorTable()[3] = TRGBQuad{30, 20, 10, 0};
  bmp.SetPixel(0, 0, 3);
  ASSERT_TRUE(ConvertBitmapDepth(bmp, 24));
  EXPECT_EQ(bmp.Pixel(0, 0), 0x0A141Eu);
}

TEST(PixelConvertTest, SameDepthLeavesTheBitmapAsItIs) {
  TDIB bmp(3, 1, 8);
  bmp.ColorTable()[3] = TRGBQuad{30, 20, 10, 0};
  bmp.SetPixel(1, 0, 3);
  const TDIB before = bmp;
  ASSERT_TRUE(ConvertBitmapDepth(bmp, 8));
  // A conversion to the same depth keeps the bitmap's own table, not the default palette.
  EXPECT_EQ(bmp.ColorTable(), before.ColorTable());
  EXPECT_EQ(bmp.Pixel(1, 0), 3u);
}

TEST(PixelConvertTest, BitmapWithoutPixelsBecomesAtLeastOnePixel) {
  struct Case {
    int width, height, from, to, wantWidth, wantHeight;
  };
  // A zero width or height becomes 1, and the other side stays: 0 by 3 becomes 1 by 3.
  for (const Case& c : {Case{0, 0, 8, 16, 1, 1}, Case{0, 3, 24, 8, 1, 3}, Case{4, 0, 32, 24, 4, 1}}) {
    TDIB bmp(c.width, c.height, c.from);
    ASSERT_TRUE(ConvertBitmapDepth(bmp, c.to));
    EXPECT_EQ(bmp.BitCount(), c.to);
    EXPECT_EQ(bmp.Width(), c.wantWidth);
    EXPECT_EQ(bmp.Height(), c.wantHeight);
    EXPECT_EQ(bmp.Pixel(0, 0), 0u);
  }
}

TEST(PixelConvertTest, UnsupportedDepthIsRefused) {
  TDIB bmp(2, 2, 24);
  bmp.SetPixel(0, 0, 0x010203);
  // Depth 15 is refused, and the bitmap keeps its depth and pixels.
  EXPECT_FALSE(ConvertBitmapDepth(bmp, 15));
  EXPECT_EQ(bmp.BitCount(), 24);
  EXPECT_EQ(bmp.Pixel(0, 0), 0x010203u);
}

}  // namespace
}  // namespace ombrelia
