// The TGA writer's packet coding and the reader's handling of orientation,
// packets and damaged files, on files built byte by byte.
#include <gtest/gtest.h>

#include "core/FileStream.h"
#include "pictures/ImageFormat.h"
#include "support/Bytes.h"
#include "support/TempDir.h"

namespace ombrelia::test {
namespace {

// 0x20 means rows are stored from the top and 0x10 means pixels run right to left; with neither
// bit set, rows go bottom-up, left to right.
constexpr uint8_t kTopLeft = 0x20, kRightToLeft = 0x10;

// The 18-byte header: ID length, colour-map type 0, image type, five colour-map bytes, the x and y
// origins, width, height, depth and descriptor.
Bytes TgaHeader(uint8_t imageType, uint16_t width, uint16_t height, uint8_t depth, uint8_t descriptor,
                uint8_t idLength = 0) {
  Bytes b = {idLength, 0, imageType, 0, 0, 0, 0, 0};
  AppendU16(b, 0);
  AppendU16(b, 0);
  AppendU16(b, width);
  AppendU16(b, height);
  AppendU8(b, depth);
  AppendU8(b, descriptor);
  return b;
}

// The reader puts the first byte lowest, so Pixel24(v) reads as v | (v+1)<<8 | (v+2)<<16.
Bytes Pixel24(uint8_t v) { return {v, uint8_t(v + 1), uint8_t(v + 2)}; }

// --- Writer -----------------------------------------------------------------

struct PacketCase {
  const char* Name;
  std::string Pixels;  // one letter per pixel of a one-row picture
  // A header byte with 0x80 set is a run of (low seven bits + 1) copies of one pixel; otherwise it
  // is a literal of that many pixels. An empty string skips the letter check.
  std::vector<std::pair<uint8_t, std::string>> Packets;  // header byte, pixels it carries
};

// "long run" splits 200 into 128 (0xFF) and 72 (0xC7). In "two equal then other", two equal pixels
// stay in a literal rather than forming a run. "long literal" splits 130 into 128 and 2.
const PacketCase kPackets[] = {
    {"run then single", "AAAB", {{0x82, "A"}, {0x00, "B"}}},
    {"all different", "ABCDE", {{0x03, "ABCD"}, {0x00, "E"}}},
    {"long run", std::string(200, 'A'), {{0xFF, "A"}, {0xC7, "A"}}},
    {"two pixels", "AB", {{0x01, "AB"}}},
    {"literal ends before a run", "ABCCC", {{0x01, "AB"}, {0x82, "C"}}},
    {"two equal then other", "AAB", {{0x01, "AA"}, {0x00, "B"}}},
    {"long literal", [] {
       std::string s;
       // Cycling through 20 letters keeps neighbours distinct, so nothing forms a run.
       for (int i = 0; i < 130; ++i) s += char('A' + i % 20);
       return s;
     }(),
     {{0x7F, ""}, {0x01, ""}}},
};

TEST(TgaWriter, PacketsFollowTheRunRule) {
  TempDir dir;
  for (const PacketCase& c : kPackets) {
    SCOPED_TRACE(c.Name);
    TDIB picture(int(c.Pixels.size()), 1, 24);
    // Each letter's code goes into all three bytes, so its file pixel is v, v, v.
    for (size_t x = 0; x < c.Pixels.size(); ++x) picture.SetPixel(int(x), 0, uint32_t(uint8_t(c.Pixels[x])) * 0x010101);
    ASSERT_TRUE(SaveImageFile(dir.File("p.tga"), picture, ifTGA));
    const Bytes file = ReadFile(dir.File("p.tga"));

    // Every written file starts with run-length type 10, 24 bits and descriptor 0.
    Bytes expected = TgaHeader(10, uint16_t(c.Pixels.size()), 1, 24, 0);
    size_t x = 0;
    for (const auto& [header, pixels] : c.Packets) {
      expected.push_back(header);
      const size_t count = (header & 0x7F) + 1u;
      // A run carries one pixel but stands for count pixels.
      const size_t carried = (header & 0x80) ? 1 : count;
      for (size_t i = 0; i < carried; ++i) {
        const uint8_t v = uint8_t(c.Pixels[x + i]);
        if (!pixels.empty()) {
          EXPECT_EQ(char(v), pixels[i]);
        }
        Append(expected, {v, v, v});
      }
      x += count;
    }
    // The packets must cover the row exactly.
    EXPECT_EQ(x, c.Pixels.size());
    EXPECT_EQ(file, expected);
  }
}

// Rows go out bottom-up, so the sequence is Y Y Y X; a 32-bit pixel is stored low byte first (8 7
// 6 5).
TEST(TgaWriter, RowsGoBottomUpAndRunsCrossRowEnds) {
  TempDir dir;
  // Top row Y X, bottom row Y Y: the sequence Y Y Y X.
  const uint32_t X = 0x01020304, Y = 0x05060708;
  TDIB picture(2, 2, 32);
  picture.SetPixel(0, 0, Y);
  picture.SetPixel(1, 0, X);
  picture.SetPixel(0, 1, Y);
  picture.SetPixel(1, 1, Y);
  // With ifAuto the upper-case extension still selects the TGA writer.
  ASSERT_TRUE(SaveImageFile(dir.File("p.TGA"), picture, ifAuto));
  Bytes expected = TgaHeader(10, 2, 2, 32, 0);
  Append(expected, {0x82, 8, 7, 6, 5, 0x00, 4, 3, 2, 1});
  EXPECT_EQ(ReadFile(dir.File("p.TGA")), expected);
}

// Depths 8 and 16 are refused after the file is created, which leaves it empty. A missing
// directory also gives false rather than an exception.
TEST(TgaWriter, OtherDepthsLeaveAnEmptyFile) {
  TempDir dir;
  for (int bitCount : {8, 16}) {
    TDIB picture(3, 3, bitCount);
    const std::string file = dir.File("d" + std::to_string(bitCount) + ".tga");
    EXPECT_FALSE(SaveImageFile(file, picture, ifTGA));
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(std::filesystem::file_size(file), 0u);
  }
  EXPECT_FALSE(SaveImageFile(dir.Path() / "missing" / "a.tga", TDIB(2, 2, 24), ifTGA));
}

// --- Reader -----------------------------------------------------------------

// A 2 x 2 picture stored as the sequence 10, 20, 30, 40 (see Pixel24) under
// each descriptor; the expected rows from the top.
struct OrientationCase {
  uint8_t Descriptor;
  int BitCount;
  uint8_t TopLeft, TopRight, BottomLeft, BottomRight;
};

// With descriptor 0 the first stored pixels, 10 and 20, become the bottom row. Only the top-left,
// left-to-right file stays at 24 bits; the others come back at 32.
const OrientationCase kOrientations[] = {
    {kTopLeft, 24, 10, 20, 30, 40},
    {0, 32, 30, 40, 10, 20},
    {kTopLeft | kRightToLeft, 32, 20, 10, 40, 30},
    {kRightToLeft, 32, 40, 30, 20, 10},
};

TEST(TgaReader, OrientationFollowsTheDescriptor) {
  TempDir dir;
  for (const OrientationCase& c : kOrientations) {
    SCOPED_TRACE(int(c.Descriptor));
    // Uncompressed (2) and run-length (10) forms must give the same picture.
    for (uint8_t type : {2, 10}) {
      Bytes file = TgaHeader(type, 2, 2, 24, c.Descriptor);
      for (uint8_t v : {10, 20, 30, 40}) {
        if (type == 10) AppendU8(file, 0x00);  // one literal packet per pixel
        Append(file, Pixel24(v));
      }
      WriteFile(dir.File("o.tga"), file);
      TDIB picture;
      ASSERT_TRUE(LoadImageFile(dir.File("o.tga"), picture, ifTGA));
      ASSERT_EQ(picture.BitCount(), c.BitCount);
      const uint8_t expected[2][2] = {{c.TopLeft, c.TopRight}, {c.BottomLeft, c.BottomRight}};
      for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
          const uint8_t v = expected[y][x];
          EXPECT_EQ(picture.Pixel(x, y), uint32_t(v | (v + 1) << 8 | (v + 2) << 16)) << x << "," << y;
        }
      }
    }
  }
}

// A 24-bit uncompressed top-left file (none of the public files is one) and
// our writer's copy of it.
TEST(TgaReader, UncompressedTopLeftRoundTrip) {
  TempDir dir;
  Bytes file = TgaHeader(2, 3, 2, 24, kTopLeft);
  for (uint8_t v = 1; v <= 6; ++v) Append(file, Pixel24(uint8_t(v * 20)));
  WriteFile(dir.File("tl.tga"), file);
  TDIB picture, again;
  ASSERT_TRUE(LoadImageFile(dir.File("tl.tga"), picture, ifTGA));
  ASSERT_EQ(picture.BitCount(), 24);
  // The first pixel is Pixel24(20) = 14 15 16 hex, read as 0x161514; the sixth, at (2,1), is 120 =
  // 0x78.
  EXPECT_EQ(picture.Pixel(0, 0), 0x161514u);
  EXPECT_EQ(picture.Pixel(2, 1), 0x7A7978u);
  ASSERT_TRUE(SaveImageFile(dir.File("back.tga"), picture, ifTGA));
  ASSERT_TRUE(LoadImageFile(dir.File("back.tga"), again, ifTGA));
  // The copy is written bottom-up, so reading it turns the rows and gives 32 bits.
  ASSERT_EQ(again.BitCount(), 32);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(again.Pixel(x, y), picture.Pixel(x, y));  // fourth byte 0
  }
}

TEST(TgaReader, PacketsAndTheImageId) {
  TempDir dir;
  // ID field of 3 bytes; a run of 3 crossing the row end, then a literal
  // packet of 2 of which only 1 pixel fits: the packet is cut.
  Bytes file = TgaHeader(10, 2, 2, 32, kTopLeft, 3);
  // The three ID bytes must be skipped before the pixel data.
  Append(file, {'a', 'b', 'c'});
  // The run fills (0,0), (1,0) and (0,1) with 04030201; the literal's first pixel fills (1,1), and
  // its second pixel has no room and no data.
  Append(file, {0x82, 1, 2, 3, 4, 0x01, 5, 6, 7, 8});
  WriteFile(dir.File("p.tga"), file);
  TDIB picture;
  ASSERT_TRUE(LoadImageFile(dir.File("p.tga"), picture, ifTGA));
  EXPECT_EQ(picture.Pixel(0, 0), 0x04030201u);
  EXPECT_EQ(picture.Pixel(1, 0), 0x04030201u);
  EXPECT_EQ(picture.Pixel(0, 1), 0x04030201u);
  EXPECT_EQ(picture.Pixel(1, 1), 0x08070605u);
}

struct RefusedCase {
  const char* Name;
  Bytes File;
};

Bytes With(Bytes b, const Bytes& more) {
  Append(b, more);
  return b;
}

TEST(TgaReader, RefusesOtherKindsAndDamagedFiles) {
  const Bytes twoPixels = {1, 2, 3, 4, 5, 6};
  const RefusedCase cases[] = {
      {"colour map present", [&] {
         Bytes b = TgaHeader(2, 2, 1, 24, 0);
         // Byte 1 is the colour-map type.
         b[1] = 1;
         return With(b, twoPixels);
       }()},
      {"colour-mapped", With(TgaHeader(1, 2, 1, 24, 0), twoPixels)},
      {"greyscale", With(TgaHeader(3, 2, 1, 24, 0), twoPixels)},
      {"run-length greyscale", With(TgaHeader(11, 2, 1, 24, 0), twoPixels)},
      {"16 bits", With(TgaHeader(2, 3, 1, 16, 0), twoPixels)},
      {"zero width", TgaHeader(2, 0, 1, 24, 0)},
      {"zero height", TgaHeader(10, 1, 0, 24, 0)},
      {"header cut", Bytes(17, 0)},
      {"image ID past the end", With(TgaHeader(2, 1, 1, 24, 0, 200), {1, 2, 3})},
      {"pixels cut", With(TgaHeader(2, 2, 1, 24, 0), {1, 2, 3, 4, 5})},
      {"packets cut", With(TgaHeader(10, 4, 1, 24, 0), {0x81, 1, 2, 3, 0x01, 4, 5, 6})},
      {"run pixel cut", With(TgaHeader(10, 4, 1, 24, 0), {0x83, 1, 2})},
      // 65535 x 65535 pixels claimed by 12 bytes: refused before allocating.
      {"huge run-length claim", With(TgaHeader(10, 0xFFFF, 0xFFFF, 32, 0), {0xFF, 1, 2, 3, 4, 0xFF, 1, 2, 3, 4})},
      {"huge raw claim", With(TgaHeader(2, 0xFFFF, 0xFFFF, 32, 0), twoPixels)},
  };
  TempDir dir;
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteFile(dir.File("bad.tga"), c.File);
    TDIB picture;
    EXPECT_FALSE(LoadImageFile(dir.File("bad.tga"), picture, ifTGA));
  }
  TDIB picture;
  // A missing file gives false, not an exception.
  EXPECT_FALSE(LoadImageFile(dir.File("missing.tga"), picture, ifTGA));
}

}  // namespace
}  // namespace ombrelia::test
