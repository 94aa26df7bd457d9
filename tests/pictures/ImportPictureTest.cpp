// Preparing picture files for import into a library: the alpha plane of a
// PNG with transparency, the default palette for 8-bit pictures, the blank
// bitmap for missing and unreadable files, and the library's depth.
#include <gtest/gtest.h>

#include "core/DefaultPalette.h"
#include "core/GameImages.h"
#include "pictures/ImageFormat.h"
#include "support/PictureFixtures.h"
#include "support/TempDir.h"

namespace ombrelia::test {
namespace {

class TestLibrary : public TGameImages {
public:
  TestLibrary(int bitCount, bool keepsDepth) : TGameImages("test.lib", t_Wil), m_boKeepsDepth(keepsDepth) {
    FBitCount = bitCount;
  }
  TPoint GetPoint(int32_t) const override { return {}; }
  bool KeepsPictureDepth() const override { return m_boKeepsDepth; }

private:
  bool m_boKeepsDepth;
};

// A 6 x 6 colour-with-alpha PNG: pixel (x, y) has colour (40x, 40y, 200) and
// alpha 20 (x + y); (3, 4) is red with alpha 0; (0, 0) is fully transparent.
Bytes RgbaPng() {
  PngFixture f{6, 6, 8, 6, {}, {}, {}, {}};
  for (uint8_t y = 0; y < 6; ++y) {
    for (uint8_t x = 0; x < 6; ++x) {
      if (x == 3 && y == 4) {
        Append(f.Rows, {255, 0, 0, 0});
      } else {
        Append(f.Rows, {uint8_t(40 * x), uint8_t(40 * y), 200, uint8_t(20 * (x + y))});
      }
    }
  }
  return MakePng(f);
}

struct Imported {
  std::unique_ptr<TDIB> Picture, Alpha;
};

Imported Import(const std::string& file, TGameImages& library) {
  Imported result;
  result.Alpha = std::make_unique<TDIB>(9, 9, 8);  // must be cleared when the file has no alpha
  EXPECT_NO_THROW(LoadImportPicture(file, library, result.Picture, result.Alpha));
  EXPECT_TRUE(result.Picture);
  return result;
}

TEST(LoadImportPicture, PngWithAlphaForEachKindOfLibrary) {
  TempDir dir;
  WriteFile(dir.File("a.png"), RgbaPng());
  struct Case {
    int LibraryBits;
    bool KeepsDepth;
    int Bits, Width;
  };
  const Case cases[] = {{16, true, 32, 6}, {16, false, 16, 6}, {24, false, 24, 6}, {8, false, 8, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.LibraryBits) + (c.KeepsDepth ? " keeping depth" : ""));
    TestLibrary library(c.LibraryBits, c.KeepsDepth);
    const Imported r = Import(dir.File("a.png"), library);
    ASSERT_EQ(r.Picture->BitCount(), c.Bits);
    ASSERT_EQ(r.Picture->Width(), c.Width);
    ASSERT_EQ(r.Picture->Height(), 6);
    ASSERT_TRUE(r.Alpha);
    ASSERT_EQ(r.Alpha->BitCount(), 8);
    ASSERT_EQ(r.Alpha->Width(), c.Width);
    ASSERT_EQ(r.Alpha->Height(), 6);
    EXPECT_EQ(r.Alpha->ColorTable(), DefaultPalette());

    EXPECT_EQ(r.Picture->Pixel(3, 4), 0u);
    EXPECT_EQ(r.Alpha->Pixel(3, 4), 0u);
    EXPECT_EQ(r.Picture->Pixel(0, 0), 0u);
    EXPECT_EQ(r.Alpha->Pixel(5, 2), 20u * 7);
    EXPECT_EQ(r.Alpha->Pixel(1, 5), 20u * 6);
    if (c.Bits == 32) {
      EXPECT_EQ(r.Picture->Pixel(5, 2), 0x8CC850C8u);  // alpha, red, green, blue
    } else if (c.Bits == 24) {
      EXPECT_EQ(r.Picture->Color(5, 2), (TRGB{200, 80, 200}));
    }
    for (int x = 6; x < c.Width; ++x) {
      EXPECT_EQ(r.Picture->Pixel(x, 0), 0u);
      EXPECT_EQ(r.Alpha->Pixel(x, 0), 0u);  // added columns are transparent
    }
  }
}

TEST(LoadImportPicture, IndexedPngWithTransparencyCarriesAlpha) {
  TempDir dir;
  PngFixture f{5, 1, 8, 3, {0, 1, 2, 3, 1}, {10, 20, 30, 200, 0, 0, 0, 255, 0, 9, 9, 9}, {0, 128}, {}};
  WriteFile(dir.File("p.png"), MakePng(f));
  TestLibrary library(24, true);
  const Imported r = Import(dir.File("p.png"), library);
  ASSERT_EQ(r.Picture->BitCount(), 32);
  ASSERT_TRUE(r.Alpha);
  EXPECT_EQ(r.Alpha->Pixel(0, 0), 0u);
  EXPECT_EQ(r.Picture->Pixel(0, 0), 0u);  // transparent entry: colour dropped
  EXPECT_EQ(r.Alpha->Pixel(1, 0), 128u);
  EXPECT_EQ(r.Picture->Pixel(1, 0), 0x80C80000u);
  EXPECT_EQ(r.Alpha->Pixel(3, 0), 255u);
}

TEST(LoadImportPicture, EightBitPngIsDrawnOntoTheDefaultPalette) {
  TempDir dir;
  // Grey levels 0, 128, 255 and an indexed twin with a palette of its own.
  PngFixture grey{3, 2, 8, 0, {0, 128, 255, 255, 128, 0}, {}, {}, {}};
  PngFixture indexed{3, 2, 8, 3, {0, 1, 2, 2, 1, 0}, {0, 0, 0, 128, 128, 128, 255, 255, 255}, {}, {}};
  WriteFile(dir.File("g.png"), MakePng(grey));
  WriteFile(dir.File("i.png"), MakePng(indexed));
  TestLibrary library(8, true);
  for (const char* name : {"g.png", "i.png"}) {
    SCOPED_TRACE(name);
    const Imported r = Import(dir.File(name), library);
    EXPECT_FALSE(r.Alpha);
    ASSERT_EQ(r.Picture->BitCount(), 8);
    EXPECT_EQ(r.Picture->Width(), 3);  // a library keeping depths is not widened
    EXPECT_EQ(r.Picture->ColorTable(), DefaultPalette());
    EXPECT_EQ(r.Picture->Pixel(0, 0), 0u);
    EXPECT_EQ(r.Picture->Pixel(1, 0), NearestPaletteIndex(128, 128, 128));
    EXPECT_EQ(r.Picture->Pixel(2, 0), 255u);  // white is the last entry
    EXPECT_EQ(r.Picture->Pixel(0, 1), 255u);
  }
}

// A BMP of 24 bits built from its layout: rows bottom-up, padded to 4 bytes.
Bytes Bmp24(int width, int height, uint8_t value) {
  const uint32_t rowBytes = uint32_t(width * 3 + 3) / 4 * 4, size = 54 + rowBytes * uint32_t(height);
  Bytes b = {'B', 'M'};
  AppendU32(b, size);
  AppendU32(b, 0);
  AppendU32(b, 54);
  AppendU32(b, 40);
  AppendI32(b, width);
  AppendI32(b, height);
  AppendU16(b, 1);
  AppendU16(b, 24);
  AppendZeros(b, 24);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) Append(b, {value, value, value});
    AppendZeros(b, rowBytes - uint32_t(width) * 3);
  }
  return b;
}

TEST(LoadImportPicture, BlankForWhatCannotBeRead) {
  TempDir dir;
  WriteFile(dir.File("bad.png"), {0x89, 'P', 'N', 'G', 1, 2, 3});
  WriteFile(dir.File("bad.bmp"), {'B', 'M', 1});
  WriteFile(dir.File("bad.tga"), Bytes(18, 0));
  WriteFile(dir.File("tiny.bmp"), Bmp24(2, 2, 0x77));
  WriteFile(dir.File("five.bmp"), Bmp24(5, 1, 0x77));
  struct Case {
    const char* File;
    int WidthAt8Bits;
  };
  // The library's blank bitmap (1 x 1) for a missing file, a PNG or TGA that
  // cannot be read; a BMP that cannot be read and a picture of at most 4
  // pixels become 1 x 1 and then go through the depth change, which widens
  // 8-bit pictures to 4.
  const Case cases[] = {{"missing.png", 1}, {"missing.bmp", 1}, {"bad.png", 1},
                        {"bad.tga", 1},     {"bad.bmp", 4},     {"tiny.bmp", 4}};
  for (int bits : {8, 16, 24, 32}) {
    TestLibrary library(bits, false);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.File) + " into " + std::to_string(bits) + " bits");
      const Imported r = Import(dir.File(c.File), library);
      EXPECT_FALSE(r.Alpha);
      EXPECT_EQ(r.Picture->BitCount(), bits);
      EXPECT_EQ(r.Picture->Width(), bits == 8 ? c.WidthAt8Bits : 1);
      EXPECT_EQ(r.Picture->Height(), 1);
      for (int x = 0; x < r.Picture->Width(); ++x) EXPECT_EQ(r.Picture->Pixel(x, 0), 0u);
    }
    // Five pixels are a picture.
    const Imported five = Import(dir.File("five.bmp"), library);
    EXPECT_EQ(five.Picture->Width(), bits == 8 ? 8 : 5);
    EXPECT_NE(five.Picture->Pixel(4, 0), 0u);
  }
}

TEST(LoadImportPicture, ExportedPicturesComeBackTheSame) {
  TempDir dir;
  TestLibrary keeping(16, true);
  // With alpha: a 32-bit picture written as PNG returns with its alpha plane.
  TDIB rgba(7, 3, 32);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 7; ++x) rgba.SetPixel(x, y, (uint32_t(x * 40 + 1) << 24) | uint32_t(0x102030 * (y + 1)));
  }
  ASSERT_TRUE(SaveImageFile(dir.File("a.png"), rgba, ifAuto));
  const Imported a = Import(dir.File("a.png"), keeping);
  ASSERT_TRUE(a.Alpha);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 7; ++x) {
      EXPECT_EQ(a.Picture->Pixel(x, y), rgba.Pixel(x, y));
      EXPECT_EQ(a.Alpha->Pixel(x, y), rgba.Pixel(x, y) >> 24);
    }
  }
  // Without alpha: each depth through each format into a library of that depth.
  for (int bits : {8, 16, 24}) {
    TestLibrary library(bits, false);
    TDIB picture(8, 2, bits);
    for (int x = 0; x < 8; ++x) picture.SetPixel(x, 1, bits == 8 ? uint32_t(x * 30) : uint32_t(0x0841 * x));
    for (const char* ext : {".png", ".bmp", ".tga"}) {
      if (bits != 24 && std::string(ext) == ".tga") continue;
      SCOPED_TRACE(std::to_string(bits) + ext);
      const std::string file = dir.File(std::string("p") + ext);
      ASSERT_TRUE(SaveImageFile(file, picture, ifAuto));
      const Imported r = Import(file, library);
      EXPECT_FALSE(r.Alpha);
      ASSERT_EQ(r.Picture->BitCount(), bits);
      for (int x = 0; x < 8; ++x) EXPECT_EQ(r.Picture->Pixel(x, 1), picture.Pixel(x, 1)) << x;
    }
  }
}

}  // namespace
}  // namespace ombrelia::test
