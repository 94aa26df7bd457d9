// The picture files the exports write for each kind of graphic and format,
// read back with the decoders.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/DefaultPalette.h"
#include "core/FileStream.h"
#include "pictures/BmpCodec.h"
#include "pictures/PngCodec.h"
#include "pictures/TgaCodec.h"
#include "support/PngFileChecks.h"
#include "support/TestLibraries.h"
#include "transfers/ExportPicture.h"

namespace ombrelia {
namespace {

TDIB Bitmap(int bits, uint32_t (*pixel)(int, int), int w = 5, int h = 3) {
  TDIB b(w, h, bits);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, pixel(x, y));
  return b;
}

TDIB Decode(TImageFormat format, const std::vector<uint8_t>& file, TPngInfo* info = nullptr) {
  TDIB out;
  const bool ok = format == ifPNG ? DecodePng(file, out, info) : format == ifTGA ? DecodeTga(file, out) : DecodeBmp(file, out);
  EXPECT_TRUE(ok);
  return out;
}

void ExpectSameColours(const TDIB& a, const TDIB& b) {
  ASSERT_EQ(a.Width(), b.Width());
  ASSERT_EQ(a.Height(), b.Height());
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) ASSERT_EQ(a.Color(x, y), b.Color(x, y)) << x << "," << y;
}

// The picture file; a PNG file must pass the strict checks of the whole file.
std::vector<uint8_t> Encode(const TDIB& g, TImageFormat format) {
  std::vector<uint8_t> out;
  EXPECT_TRUE(EncodeExportPicture(g, format, out));
  if (ExportFormatOf(g, format) == ifPNG) {
    EXPECT_EQ(test::PngChunkProblem(out), "");
    EXPECT_EQ(test::StrictLibpngProblem(out), "");
  }
  return out;
}

// A 32-bit library image usually has 0 in every fourth byte: that is no
// transparency, so the PNG has no alpha channel and shows every pixel.
TEST(ExportPicture, ThirtyTwoBitBitmapWithoutFourthBytesIsOpaquePng) {
  const TDIB g = Bitmap(32, [](int x, int y) { return uint32_t(x * 0x010203 + y * 0x300000); });
  TPngInfo info;
  const TDIB png = Decode(ifPNG, Encode(g, ifPNG), &info);
  EXPECT_FALSE(info.HasAlpha);
  EXPECT_EQ(png.BitCount(), 24);
  ExpectSameColours(g, png);
}

// Fourth bytes that hold values are the alpha channel; a pixel with a colour
// but a fourth byte of 0 stays visible.
TEST(ExportPicture, ThirtyTwoBitBitmapWithFourthBytesKeepsThemAsAlpha) {
  TDIB g(3, 1, 32);
  g.SetPixel(0, 0, 0x80112233);  // alpha 128
  g.SetPixel(1, 0, 0x00000000);  // transparent
  g.SetPixel(2, 0, 0x00445566);  // a colour without alpha
  TPngInfo info;
  const TDIB png = Decode(ifPNG, Encode(g, ifPNG), &info);
  ASSERT_TRUE(info.HasAlpha);
  EXPECT_EQ(png.Pixel(0, 0), 0x80112233u);
  EXPECT_EQ(png.Pixel(1, 0), 0u);
  EXPECT_EQ(png.Pixel(2, 0), 0xFF445566u);
}

TEST(ExportPicture, AlphaGraphicByFormat) {
  TPNGObject g(Bitmap(16, [](int x, int y) { return uint32_t(0x1234 + x * 0x821 + y); }));
  for (int y = 0; y < g.Height(); ++y)
    for (int x = 0; x < g.Width(); ++x) g.SetAlpha(x, y, uint8_t(40 * x + y));

  // PNG and TGA carry the plane as alpha; BMP only the colours, at 24 bits.
  for (TImageFormat format : {ifPNG, ifTGA, ifAuto}) {
    const TDIB out = Decode(format == ifAuto ? ifPNG : format, Encode(g, format));
    ASSERT_EQ(out.BitCount(), 32);
    ExpectSameColours(g, out);
    for (int y = 0; y < g.Height(); ++y)
      for (int x = 0; x < g.Width(); ++x) EXPECT_EQ(out.ScanLine(y)[4 * x + 3], g.Alpha(x, y));
  }
  const TDIB bmp = Decode(ifBMP, Encode(g, ifBMP));
  EXPECT_EQ(bmp.BitCount(), 24);
  ExpectSameColours(g, bmp);
  EXPECT_EQ(ExportFormatOf(g, ifAuto), ifPNG);
}

TEST(ExportPicture, BitmapsByFormat) {
  const TDIB eight = Bitmap(8, [](int x, int y) { return uint32_t(x * 17 + y * 3); }, 8, 2);
  const TDIB sixteen = Bitmap(16, [](int x, int y) { return uint32_t(x * 0x841 + y * 0x20); });
  // Auto writes a bitmap as BMP at its own depth.
  EXPECT_EQ(ExportFormatOf(eight, ifAuto), ifBMP);
  for (const TDIB* g : {&eight, &sixteen}) {
    const TDIB bmp = Decode(ifBMP, Encode(*g, ifAuto));
    EXPECT_EQ(bmp.BitCount(), g->BitCount());
    ExpectSameColours(*g, bmp);
    // TGA takes 24 and 32 bits only: 8 and 16-bit images become 24 bits
    // (read back turned, at 32 bits).
    const TDIB tga = Decode(ifTGA, Encode(*g, ifTGA));
    ExpectSameColours(*g, tga);
    for (int x = 0; x < g->Width(); ++x) EXPECT_EQ(tga.ScanLine(0)[4 * x + 3], 0);
  }
  const TDIB png = Decode(ifPNG, Encode(eight, ifPNG));
  EXPECT_EQ(png.BitCount(), 8);
  EXPECT_EQ(test::RawBits(png), test::RawBits(eight));
}

TEST(ExportPicture, GraphicWithoutPixelsIsTheBlankPicture) {
  const TDIB empty;
  for (TImageFormat format : {ifPNG, ifBMP, ifTGA}) {
    const TDIB out = Decode(format, Encode(empty, format));
    EXPECT_EQ(out.Width(), 1);
    EXPECT_EQ(out.Height(), 1);
    EXPECT_EQ(out.Color(0, 0), TRGB{});
  }
}

// A picture that cannot be written whole leaves no file that looks exported.
TEST(ExportPicture, IncompleteFileIsRemoved) {
  test::TempDir dir;
  const std::filesystem::path path = dir.Path() / "00001.PNG";
  const std::vector<uint8_t> bytes(100000, 7);
  test::WithFileSizeLimit(4096, [&] { EXPECT_THROW(WriteWholeFile(path, bytes), EFileError); });
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_THROW(WriteWholeFile(dir.Path() / "no" / "x.PNG", bytes), EFileError);
  WriteWholeFile(path, bytes);
  EXPECT_EQ(std::filesystem::file_size(path), bytes.size());
}

}  // namespace
}  // namespace ombrelia
