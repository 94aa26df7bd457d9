// Writing a picture and reading it back gives the same pixels, for every
// format and depth, over awkward widths.
#include <gtest/gtest.h>

#include "core/FileStream.h"
#include "pictures/ChangeBitCount.h"
#include "pictures/ImageFormat.h"
#include "support/TempDir.h"

namespace ombrelia::test {
namespace {

// A picture whose pixels differ in every byte position, with some raw 0
// (transparent) pixels; at 32 bits the fourth bytes run through 0-255; at 8
// bits the colour table is not the default palette.
TDIB Pattern(int width, int height, int bitCount) {
  TDIB p(width, height, bitCount);
  uint32_t seed = 0x9E3779B9u * uint32_t(width * 31 + height * 7 + bitCount);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      seed = seed * 1664525u + 1013904223u;
      p.SetPixel(x, y, (x + y) % 4 == 0 ? 0 : seed >> (bitCount == 32 ? 0 : 32 - bitCount));
    }
  }
  if (bitCount == 8) {
    for (size_t i = 0; i < 256; ++i) p.ColorTable()[i] = {uint8_t(i * 3), uint8_t(255 - i), uint8_t(i * 7), 0};
  }
  return p;
}

enum class Expect { Same, SameColors, Refused };

struct RoundTripCase {
  TImageFormat Format;
  const char* Extension;
  int BitCount;
  int ReadBitCount;
  Expect Result;
};

const RoundTripCase kCases[] = {
    {ifPNG, ".png", 8, 8, Expect::Same},      {ifPNG, ".png", 16, 24, Expect::SameColors},
    {ifPNG, ".png", 24, 24, Expect::Same},    {ifPNG, ".png", 32, 32, Expect::Same},
    {ifBMP, ".bmp", 8, 8, Expect::Same},      {ifBMP, ".bmp", 16, 16, Expect::Same},
    {ifBMP, ".bmp", 24, 24, Expect::Same},    {ifBMP, ".bmp", 32, 32, Expect::Same},
    {ifTGA, ".tga", 8, 0, Expect::Refused},   {ifTGA, ".tga", 16, 0, Expect::Refused},
    {ifTGA, ".tga", 24, 32, Expect::SameColors}, {ifTGA, ".tga", 32, 32, Expect::Same},
};

TEST(PictureRoundTrip, EveryFormatAndDepth) {
  TempDir dir;
  for (const RoundTripCase& c : kCases) {
    for (int width : {1, 5, 8, 33}) {
      SCOPED_TRACE(std::string(c.Extension) + " " + std::to_string(c.BitCount) + " bits, width " +
                   std::to_string(width));
      const TDIB picture = Pattern(width, 3, c.BitCount);
      const std::string file = dir.File("p" + std::string(c.Extension));
      const bool written = SaveImageFile(file, picture, ifAuto);
      ASSERT_EQ(written, c.Result != Expect::Refused);
      if (!written) continue;
      TDIB read;
      ASSERT_TRUE(LoadImageFile(file, read, c.Format));
      ASSERT_EQ(read.Width(), width);
      ASSERT_EQ(read.Height(), 3);
      ASSERT_EQ(read.BitCount(), c.ReadBitCount);
      if (c.BitCount == 8) {
        EXPECT_EQ(read.ColorTable(), picture.ColorTable());
      }
      for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < width; ++x) {
          if (c.Result == Expect::Same) {
            ASSERT_EQ(read.Pixel(x, y), picture.Pixel(x, y)) << x << "," << y;
          } else {
            ASSERT_EQ(read.Color(x, y), picture.Color(x, y)) << x << "," << y;
          }
        }
      }
      if (c.BitCount == 16) {
        // Brought back to 16 bits, the 5-6-5 words are the ones written.
        ChangeBitCount(read, 16);
        for (int x = 0; x < width; ++x) ASSERT_EQ(read.Pixel(x, 1), picture.Pixel(x, 1));
      }
    }
  }
}

TEST(PictureRoundTrip, BmpKeepsTheLayoutOfItsRows) {
  // The 16-bit file is written with 5-6-5 masks; its rows are the bitmap's
  // own bottom-up buffer.
  TempDir dir;
  const TDIB picture = Pattern(3, 2, 16);
  ASSERT_TRUE(SaveImageFile(dir.File("a.bmp"), picture, ifBMP));
  const std::vector<uint8_t> file = ReadWholeFile(dir.File("a.bmp"));
  ASSERT_EQ(file.size(), 14u + 40 + 12 + picture.BitsSize());
  EXPECT_EQ(file[30], 3);  // BI_BITFIELDS
  const uint8_t masks[12] = {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0};
  EXPECT_TRUE(std::equal(masks, masks + 12, file.begin() + 54));
  EXPECT_TRUE(std::equal(picture.Bits(), picture.Bits() + picture.BitsSize(), file.begin() + 66));
}

TEST(PictureRoundTrip, ErrorsOfTheWriters) {
  TempDir dir;
  const std::filesystem::path nowhere = dir.Path() / "missing" / "a";
  const TDIB picture(2, 2, 24);
  // PNG: a file that cannot be created is raised; BMP and TGA return false.
  EXPECT_THROW(SaveImageFile(nowhere.string() + ".png", picture, ifAuto), EFileError);
  EXPECT_FALSE(SaveImageFile(nowhere.string() + ".bmp", picture, ifAuto));
  EXPECT_FALSE(SaveImageFile(nowhere.string() + ".tga", picture, ifAuto));
  // A picture without pixels cannot be encoded.
  for (const char* ext : {".png", ".bmp", ".tga"}) {
    EXPECT_FALSE(SaveImageFile(dir.File(std::string("empty") + ext), TDIB(), ifAuto)) << ext;
  }
  // Reading: a missing PNG is raised, a missing BMP or TGA is false.
  TDIB read;
  EXPECT_THROW(LoadImageFile(dir.File("none.png"), read, ifAuto), EFileError);
  EXPECT_FALSE(LoadImageFile(dir.File("none.bmp"), read, ifAuto));
  EXPECT_FALSE(LoadImageFile(dir.File("none.tga"), read, ifAuto));
}

TEST(GetImageFormat, ByExtensionIgnoringCase) {
  const std::pair<const char*, TImageFormat> cases[] = {
      {"a.PNG", ifPNG},   {"a.png", ifPNG}, {"a.Tga", ifTGA},    {"dir.png/a.bmp", ifBMP},
      {"a.jpg", ifBMP},   {"a", ifBMP},     {"a.png.bmp", ifBMP}, {"x/00001.TGA", ifTGA},
  };
  for (const auto& [name, format] : cases) EXPECT_EQ(GetImageFormat(name), format) << name;
}

}  // namespace
}  // namespace ombrelia::test
