// Half-resolution alpha planes of the length the encoder of the libraries in
// the field allocates, (H * ((W + 3) / 4 * 4)) / 2 bytes of which only the
// first H * (W / 2) carry values: read, converted into a package and trimmed
// like the planes of length (W * H) / 2, at widths that are not multiples of
// 4 and at one that is not even a multiple of 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/BitmapOps.h"
#include "formats/Quilbrent.h"
#include "formats/Wzl.h"
#include "support/LibraryFixtures.h"
#include "support/TempDir.h"

namespace ombrelia::test {
namespace {

constexpr int16_t kHeight = 6;
constexpr uint8_t kCode16 = 5;  // 16 bits per pixel
constexpr uint8_t kNothing = 0xEE;  // bytes after the rows: they must not matter

uint32_t Colour(int x, int y) { return uint32_t(0x4000 + x * 37 + y * 101); }

// Rows from the top, width / 2 bytes each; the top two rows and the first
// byte of every row transparent, the rest increasingly opaque.
uint8_t PlaneByte(int y, int i) { return (y < 2 || i == 0) ? 0 : uint8_t(60 + 20 * y + 9 * i); }

enum class Length { Written, Allocated };

Bytes HalfPlane(int width, Length length) {
  Bytes plane;
  for (int y = 0; y < kHeight; ++y)
    for (int i = 0; i < width / 2; ++i) plane.push_back(PlaneByte(y, i));
  const size_t total = length == Length::Written ? size_t(width * kHeight / 2)
                                                 : size_t(kHeight * ((width + 3) / 4 * 4) / 2);
  // A (W * H) / 2 plane at an odd width holds one more byte than its rows.
  plane.resize(total, length == Length::Written ? uint8_t(0x55) : kNothing);
  return plane;
}

// The alpha of pixel (x, y) as the half-resolution rule gives it over the
// plane's bytes: an even pixel its byte, an odd one the mean of its byte and
// the next; a byte past the plane's meaningful bytes is the last of them.
int ExpectedAlpha(const Bytes& plane, size_t meaningful, int width, int x, int y) {
  auto at = [&](size_t i) { return int(plane[std::min(i, meaningful - 1)]); };
  const size_t s = size_t(y) * size_t(width / 2) + size_t(x / 2);
  return x % 2 == 0 ? at(s) : (at(s) + at(s + 1)) / 2;
}

WzlBlock BlockWithPlane(int width, const Bytes& plane) {
  Bytes content = PaddedRows(width, kHeight, 16, Colour);
  Append(content, plane);
  WzlBlock block = ZlibBlock(kCode16, int16_t(width), kHeight, content);
  block.x = 3;
  block.y = -2;
  return block;
}

struct Case {
  int width;
  Length length;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (int width : {5, 6, 7, 9, 13})
    for (Length length : {Length::Written, Length::Allocated}) cases.push_back({width, length});
  return cases;
}

std::string Name(const Case& c) {
  return "width " + std::to_string(c.width) + (c.length == Length::Written ? ", (W*H)/2" : ", allocated length");
}

TEST(WzlEncoderAlpha, PlanesOfBothLengthsDecode) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(Name(c));
    TempDir dir;
    const Bytes plane = HalfPlane(c.width, c.length);
    WriteWzlFixture(dir.File("a.wzl"), {BlockWithPlane(c.width, plane)});
    TWzl wzl(dir.File("a.wzl"));
    wzl.Initialize();
    int32_t x = 0, y = 0;
    const auto picture = wzl.Get(0, x, y);
    ASSERT_NE(picture, nullptr);
    const auto alpha = AlphaBitmapOf(*picture);
    ASSERT_NE(alpha, nullptr) << "no alpha plane";
    const size_t meaningful = c.length == Length::Written ? plane.size() : size_t(kHeight * (c.width / 2));
    for (int py = 0; py < kHeight; ++py)
      for (int px = 0; px < c.width; ++px) {
        ASSERT_EQ(picture->Pixel(px, py), Colour(px, py)) << px << "," << py;
        // The last pixel of an odd width in the last row has no byte of its
        // own in a (W * H) / 2 plane's rows either: it reads the extra byte.
        ASSERT_EQ(int(alpha->Pixel(px, py)), ExpectedAlpha(plane, meaningful, c.width, px, py)) << px << "," << py;
      }
  }
}

TEST(WzlEncoderAlpha, OtherLengthsAndTheFullPlaneKeepTheirMeaning) {
  TempDir dir;
  // Width 6: the allocated length is 24 bytes, one more or one less is no plane.
  for (const size_t n : {size_t(23), size_t(25)}) {
    WriteWzlFixture(dir.File("a.wzl"), {BlockWithPlane(6, Bytes(n, 200))});
    TWzl wzl(dir.File("a.wzl"));
    wzl.Initialize();
    int32_t x = 0, y = 0;
    const auto picture = wzl.Get(0, x, y);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(AlphaBitmapOf(*picture), nullptr) << n;
  }
  // Width 2: the allocated length (2 * H) is the full-resolution length, whose
  // rule holds (one byte per pixel, the bottom row first).
  Bytes full;
  for (int i = 0; i < 2 * kHeight; ++i) full.push_back(uint8_t(10 + i));
  Bytes content = PaddedRows(2, kHeight, 16, Colour);
  Append(content, full);
  WriteWzlFixture(dir.File("b.wzl"), {ZlibBlock(kCode16, 2, kHeight, content)});
  TWzl wzl(dir.File("b.wzl"));
  wzl.Initialize();
  int32_t x = 0, y = 0;
  const auto alpha = AlphaBitmapOf(*wzl.Get(0, x, y));
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(alpha->Pixel(0, kHeight - 1), 10u);
  EXPECT_EQ(alpha->Pixel(1, 0), uint32_t(10 + 2 * kHeight - 1));
}

TEST(WzlEncoderAlpha, ConversionIntoAPackageKeepsThePlane) {
  TempDir dir;
  std::vector<WzlBlock> blocks;
  for (const Case& c : Cases()) blocks.push_back(BlockWithPlane(c.width, HalfPlane(c.width, c.length)));
  WriteWzlFixture(dir.File("src.wzl"), blocks);
  TWzl wzl(dir.File("src.wzl"));
  wzl.Initialize();

  TQuilbrent maker(dir.File("out.Pak"));
  ASSERT_TRUE(maker.CreateFile(16, "pw"));
  TQuilbrent pak(dir.File("out.Pak"));
  pak.InputPassWord("pw");
  ASSERT_TRUE(pak.CheckPassword());
  pak.Initialize();
  pak.BeginUpdate(-1);
  for (int32_t i = 0; i < wzl.RecordCount(); ++i) pak.Convert(wzl.Record(i), wzl, 1);
  ASSERT_TRUE(pak.EndUpdate());

  TQuilbrent out(dir.File("out.Pak"));
  out.InputPassWord("pw");
  ASSERT_TRUE(out.CheckPassword());
  out.Initialize();
  ASSERT_EQ(out.RecordCount(), wzl.RecordCount());
  for (int32_t i = 0; i < wzl.RecordCount(); ++i) {
    SCOPED_TRACE(Name(Cases()[size_t(i)]));
    int32_t x = 0, y = 0;
    const auto source = wzl.Get(i, x, y);
    const auto converted = out.Get(i, x, y);
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ((TPoint{x, y}), (TPoint{3, -2}));
    const auto sourceAlpha = AlphaBitmapOf(*source);
    const auto convertedAlpha = AlphaBitmapOf(*converted);
    ASSERT_NE(convertedAlpha, nullptr) << "the plane was dropped";
    for (int py = 0; py < kHeight; ++py)
      for (int px = 0; px < source->Width(); ++px) {
        ASSERT_EQ(converted->Pixel(px, py), source->Pixel(px, py));
        ASSERT_EQ(convertedAlpha->Pixel(px, py), sourceAlpha->Pixel(px, py));
      }
  }
}

TEST(WzlEncoderAlpha, TrimKeepsEveryVisiblePixelInPlace) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(Name(c));
    TempDir dir;
    WriteWzlFixture(dir.File("a.wzl"), {BlockWithPlane(c.width, HalfPlane(c.width, c.length))});
    TWzl wzl(dir.File("a.wzl"));
    wzl.Initialize();
    int32_t bx = 0, by = 0;
    const auto before = wzl.Get(0, bx, by);
    const auto beforeAlpha = AlphaBitmapOf(*before);
    ASSERT_NE(beforeAlpha, nullptr);

    wzl.BeginUpdate(-1);
    ASSERT_TRUE(wzl.AutoChange(0));
    ASSERT_TRUE(wzl.EndUpdate());
    int32_t ax = 0, ay = 0;
    const auto after = wzl.Get(0, ax, ay);
    ASSERT_NE(after, nullptr);
    // The transparent rows at the top went, so the picture is smaller.
    EXPECT_LT(after->Height(), kHeight);
    const auto afterAlpha = AlphaBitmapOf(*after);
    ASSERT_NE(afterAlpha, nullptr);
    for (int py = 0; py < kHeight; ++py)
      for (int px = 0; px < c.width; ++px) {
        if (beforeAlpha->Pixel(px, py) == 0) continue;
        // The same place on screen in the trimmed picture.
        const int tx = bx + px - ax, ty = by + py - ay;
        ASSERT_TRUE(tx >= 0 && ty >= 0 && tx < after->Width() && ty < after->Height()) << px << "," << py;
        EXPECT_EQ(after->Pixel(tx, ty), before->Pixel(px, py)) << px << "," << py;
        EXPECT_NE(afterAlpha->Pixel(tx, ty), 0u) << px << "," << py;
      }
  }
}

}  // namespace
}  // namespace ombrelia::test
