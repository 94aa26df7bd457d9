/*
 * Checks ChangeBitCount on TDIB bitmaps: conversion from 8 to 16 bits through the colour table,
 * conversion to 8 bits onto the default palette with widths rounded up to a multiple of four,
 * colour-preserving conversions between the other depths, and the handling of empty bitmaps and
 * unsupported target depths.
 */
#include "pictures/ChangeBitCount.h"

#include <gtest/gtest.h>

#include "core/DefaultPalette.h"

namespace ombrelia::test {
namespace {

TEST(ChangeBitCount, EightToSixteenThroughTheColourTable) {
  struct Case {
    TRGBQuad Entry;  // blue, green, red, reserved
    uint16_t Word;
  };
  // Each expected word is 5-6-5 red, green, blue. For {0x1F, 0x07, 0x0F}: red 0x0F & 0xF8 = 8
  // gives 1 << 11, green 0x07 & 0xFC = 4 gives 1 but is raised to 2, so 2 << 5, and blue 0x1F &
  // 0xF8 = 0x18 gives 3, so 0x0843.
  const Case cases[] = {
      {{3, 2, 4, 0}, 0x0841},        // every channel raised to 8
      {{0, 0, 0, 0}, 0x0000},        // black with a zero fourth byte is transparent
      {{0, 0, 0, 1}, 0x0841},        // any other entry stays visible
      {{255, 255, 255, 0}, 0xFFFF},
      {{0, 0, 0x80, 0}, 0x8041},
      {{0, 0xFC, 0, 0}, 0x0FE1},
      {{0x1F, 0x07, 0x0F, 0}, 0x0843},  // masked to 0xF8/0xFC first, then raised
  };
  TDIB bitmap(int(std::size(cases)), 2, 8);
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Entries start at index 10 so that no case sits on entry 0, which every pixel of row 0 still
    // uses.
    bitmap.ColorTable()[i + 10] = cases[i].Entry;
    bitmap.SetPixel(int(i), 1, uint32_t(i + 10));
  }
  ChangeBitCount(bitmap, 16);
  ASSERT_EQ(bitmap.BitCount(), 16);
  ASSERT_EQ(bitmap.Width(), int(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(bitmap.Pixel(int(i), 1), cases[i].Word) << i;
}

TEST(ChangeBitCount, ToEightBitsRoundsTheWidthUpToFour) {
  struct Case {
    const char* Name;
    int BitCount, Width;
    bool DefaultTable;
    int ExpectedWidth;
    bool Unchanged;
  };
  // Widths 5 and 1 become 8 and 4, while 4 and 8 stay. Only an 8-bit picture already on the
  // default palette at a width divisible by four is expected to keep its indices.
  const Case cases[] = {
      {"library form stays", 8, 8, true, 8, true},
      {"width 5 is widened", 8, 5, true, 8, false},
      {"foreign palette is matched", 8, 8, false, 8, false},
      {"24 bits, width 5", 24, 5, true, 8, false},
      {"16 bits, width 4", 16, 4, true, 4, false},
      {"32 bits, width 1", 32, 1, true, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TDIB bitmap(c.Width, 3, c.BitCount);
    for (int y = 0; y < 3; ++y) {
      // Column 0 stays 0 and the other columns get spread values, so different colours reach the
      // nearest-palette matching.
      for (int x = 0; x < c.Width; ++x) bitmap.SetPixel(x, y, x == 0 ? 0 : uint32_t(x * 37 + y * 101) * 0x010307u);
    }
    if (!c.DefaultTable) {
      // A grey ramp replaces the default table, so the indices must be remapped by colour, not
      // kept.
      for (size_t i = 0; i < 256; ++i) bitmap.ColorTable()[i] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
    }
    // The copy keeps the colours from before the conversion so that each pixel can be checked
    // against its nearest palette index.
    const TDIB before = bitmap;
    ChangeBitCount(bitmap, 8);
    ASSERT_EQ(bitmap.BitCount(), 8);
    ASSERT_EQ(bitmap.Width(), c.ExpectedWidth);
    ASSERT_EQ(bitmap.Height(), 3);
    // Whatever table the source had, the result carries the default palette.
    EXPECT_EQ(bitmap.ColorTable(), DefaultPalette());
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < c.ExpectedWidth; ++x) {
        if (x >= c.Width) {
          EXPECT_EQ(bitmap.Pixel(x, y), 0u);  // added columns
        } else if (c.Unchanged) {
          EXPECT_EQ(bitmap.Pixel(x, y), before.Pixel(x, y));
        } else {
          const TRGB color = before.Color(x, y);
          EXPECT_EQ(bitmap.Pixel(x, y), NearestPaletteIndex(color.r, color.g, color.b)) << x << "," << y;
        }
      }
    }
  }
}

TEST(ChangeBitCount, OtherDepthsKeepTheColours) {
  const std::pair<int, int> conversions[] = {{16, 24}, {16, 32}, {24, 32}, {32, 24}, {24, 16}, {8, 24}, {8, 32}};
  for (const auto& [from, to] : conversions) {
    SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to));
    TDIB bitmap(5, 2, from);
    for (int x = 0; x < 5; ++x) {
      // Channels masked to 0xF8 and 0xFC fit 5-6-5 exactly, so even the conversions to and from 16
      // bits can expect the same colours back.
      const TRGB c{uint8_t(x * 0x21 & 0xF8), uint8_t(x * 0x45 & 0xFC), uint8_t(x * 0x3B & 0xF8)};
      if (from == 8) {
        bitmap.ColorTable()[size_t(x)] = {c.b, c.g, c.r, 0};
        bitmap.SetPixel(x, 1, uint32_t(x));
      } else {
        // Packs 16-bit pixels as 5-6-5 and deeper ones as 0x00RRGGBB.
        bitmap.SetPixel(x, 1, from == 16 ? (uint32_t(c.r >> 3) << 11 | uint32_t(c.g >> 2) << 5 | c.b >> 3)
                                         : (uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b));
      }
    }
    const TDIB before = bitmap;
    ChangeBitCount(bitmap, to);
    ASSERT_EQ(bitmap.BitCount(), to);
    for (int x = 0; x < 5; ++x) {
      const TRGB c = before.Color(x, 1);
      if (to == 16) {
        EXPECT_EQ(bitmap.Pixel(x, 1), uint32_t(c.r >> 3) << 11 | uint32_t(c.g >> 2) << 5 | c.b >> 3) << x;
      } else {
        EXPECT_EQ(bitmap.Color(x, 1), c) << x;
        EXPECT_EQ(bitmap.Pixel(x, 1) >> 24, 0u) << x;  // 0 in the fourth byte at 32 bits
      }
    }
  }
}

TEST(ChangeBitCount, EmptyBitmapsAndUnknownDepths) {
  // A default-constructed bitmap comes back as 1 x 1 at the requested depth.
  TDIB empty;
  ChangeBitCount(empty, 24);
  EXPECT_EQ(empty.Width(), 1);
  EXPECT_EQ(empty.Height(), 1);
  EXPECT_EQ(empty.BitCount(), 24);

  TDIB bitmap(3, 3, 24);
  bitmap.Fill(0x123456);
  // None of these depths is a supported target, so the bitmap keeps its 24 bits and its pixels.
  for (int bitCount : {0, 1, 4, 12, 48}) {
    ChangeBitCount(bitmap, bitCount);
    EXPECT_EQ(bitmap.BitCount(), 24);
    EXPECT_EQ(bitmap.Pixel(2, 2), 0x123456u);
  }
}

}  // namespace
}  // namespace ombrelia::test
