// Reading WIL libraries written byte by byte from the layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/DefaultPalette.h"
#include "formats/Wil.h"
#include "support/LibraryFixtures.h"
#include "support/TempDir.h"

namespace ombrelia {
namespace {

using test::Bytes;
using test::PaddedRows;
using test::TempDir;
using test::WilFixture;
using test::WilImage;

// Gives a nonzero value that differs across the small images used here: for (2,1) it is 1+2+7 =
// 10.
uint32_t Pattern(int x, int y) { return uint32_t(1 + x + 7 * y); }

// Builds a fixture image of w by h pixels with offset (x, y), its rows filled from Pattern and
// padded by PaddedRows for the given bit count.
WilImage PatternImage(int w, int h, int bitCount, int16_t x = 0, int16_t y = 0) {
  return WilImage{int16_t(w), int16_t(h), x, y, PaddedRows(w, h, bitCount, Pattern)};
}

// Opens without checking the result, so tests can also look at libraries that fail to initialise.
std::unique_ptr<TWil> Open(const std::string& path) {
  auto wil = std::make_unique<TWil>(path);
  wil->Initialize();
  return wil;
}

struct DepthCase {
  uint32_t colorCount;
  // The data is still written at 8 bits in that case, so the only thing that differs is the
  // header's colour count.
  int bitCount;  // 0: the library does not open
};

class WilDepthTest : public testing::TestWithParam<DepthCase> {};

TEST_P(WilDepthTest, ColorCountGivesTheDepth) {
  TempDir dir;
  WilFixture f;
  f.colorCount = GetParam().colorCount;
  const int bits = GetParam().bitCount ? GetParam().bitCount : 8;
  f.images = {PatternImage(3, 2, bits, 4, -5)};
  WriteWilFixture(dir.File("a.wil"), f);
  auto wil = Open(dir.File("a.wil"));
  // A colour count that gives no depth must leave the library closed, and Get then returns
  // nothing.
  if (GetParam().bitCount == 0) {
    EXPECT_FALSE(wil->Initialized());
    int px = 0, py = 0;
    EXPECT_EQ(wil->Get(0, px, py), nullptr);
    return;
  }
  ASSERT_TRUE(wil->Initialized());
  EXPECT_EQ(wil->BitCount(), GetParam().bitCount);
  int px = 0, py = 0;
  auto bmp = wil->Get(0, px, py);
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(bmp->BitCount(), GetParam().bitCount);
  EXPECT_EQ(px, 4);
  EXPECT_EQ(py, -5);
  // The 8-bit mask has no effect here, since Pattern stays at 10 or below over a 3x2 image.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(bmp->Pixel(x, y), Pattern(x, y) & (bits == 8 ? 0xFF : 0xFFFFFFFF));
}

// The expected depths are 8 bits up to 65535 colours and for 0, 16 bits at 65536, 24 bits at
// 16777216 and 32 bits at 0xFFFFFFFF; 131072 matches none of these, so the library does not open.
INSTANTIATE_TEST_SUITE_P(ColorCounts, WilDepthTest,
                         testing::Values(DepthCase{256, 8}, DepthCase{0, 8}, DepthCase{65535, 8},
                                         DepthCase{65536, 16}, DepthCase{16777216, 24},
                                         DepthCase{0xFFFFFFFF, 32}, DepthCase{131072, 0}));

// A field of 0 gives the old form, with an 8-byte image header and version 1. Both 1080 and 7 give
// the 16-byte header and version 0. The 5-pixel 8-bit rows pad to 8 bytes, so DataSize is 8+24 =
// 32 or 16+24 = 40.
TEST(WilRead, HeaderFormIsToldByBytes56To59) {
  struct Case {
    bool oldForm;
    int32_t field;  // bytes 56-59 of the 60-byte form
    int imageHeader;
    uint8_t version;
  };
  for (const Case c : {Case{true, 0, 8, 1}, Case{false, 1080, 16, 0}, Case{false, 7, 16, 0}}) {
    TempDir dir;
    WilFixture f;
    f.oldForm = c.oldForm;
    f.indexOffsetField = c.field;
    f.images = {PatternImage(5, 3, 8, 2, 3), PatternImage(4, 4, 8)};
    WriteWilFixture(dir.File("a.wil"), f);
    auto wil = Open(dir.File("a.wil"));
    ASSERT_TRUE(wil->Initialized());
    EXPECT_EQ(wil->ImageHeaderSize(), c.imageHeader);
    EXPECT_EQ(wil->Version(), c.version);
    ASSERT_EQ(wil->RecordCount(), 2);
    EXPECT_EQ(wil->GetPoint(0), (TPoint{2, 3}));
    EXPECT_EQ(wil->Record(0)->DataSize, c.imageHeader + 8 * 3);
  }
}

TEST(WilRead, SixtyByteHeaderWithAllOnesIndexFieldIsTheOldForm) {
  // In the 56-byte form bytes 56-59 are the first palette entry; all ones
  // there also marks the old form.
  TempDir dir;
  WilFixture f;
  f.oldForm = true;
  Bytes palette(1024, 0);
  // These four 0xFF bytes become bytes 56-59 in the 56-byte form.
  for (int i = 0; i < 4; ++i) palette[size_t(i)] = 0xFF;
  f.palette = palette;
  f.images = {PatternImage(5, 1, 8)};
  WriteWilFixture(dir.File("a.wil"), f);
  auto wil = Open(dir.File("a.wil"));
  EXPECT_EQ(wil->ImageHeaderSize(), 8);
  EXPECT_EQ(wil->RecordCount(), 1);
}

// Width 3 takes 3, 6, 9 and 12 bytes at 8, 16, 24 and 32 bits, rounded up to 4, 8, 12 and 12. At
// 24 bits, for example, DataSize is 8+12*5 = 68.
TEST(WilRead, RowsArePaddedToFourBytes) {
  struct Case {
    uint32_t colorCount;
    int bitCount;
    int rowBytes;
  };
  for (const Case c : {Case{256, 8, 4}, Case{65536, 16, 8}, Case{16777216, 24, 12}, Case{0xFFFFFFFF, 32, 12}}) {
    TempDir dir;
    WilFixture f;
    f.colorCount = c.colorCount;
    f.images = {PatternImage(3, 5, c.bitCount)};
    WriteWilFixture(dir.File("a.wil"), f);
    auto wil = Open(dir.File("a.wil"));
    ASSERT_EQ(wil->RecordCount(), 1);
    EXPECT_EQ(wil->Record(0)->DataSize, 8 + c.rowBytes * 5) << c.bitCount;
  }
}

TEST(WilRead, BlankImagesReadAsOneByOneAtOrigin) {
  TempDir dir;
  WilFixture f;
  // A width of 2 with no pixel data, and a negative width, are both blanks; the third image shows
  // that reading goes on normally after them.
  f.images = {WilImage{2, 2, 5, 7, {}}, WilImage{-3, 1, 9, 9, {}}, PatternImage(3, 2, 8, 6, 6)};
  WriteWilFixture(dir.File("a.wil"), f);
  auto wil = Open(dir.File("a.wil"));
  ASSERT_EQ(wil->RecordCount(), 3);
  for (int i : {0, 1}) {
    EXPECT_EQ(wil->GetPoint(i), (TPoint{0, 0}));
    int px = 11, py = 12;
    auto bmp = wil->Get(i, px, py);
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(bmp->Width(), 1);
    EXPECT_EQ(bmp->Height(), 1);
    EXPECT_EQ(bmp->Pixel(0, 0), 0u);
    // A blank image reports no offset, so Get leaves the caller's values as they were.
    EXPECT_EQ(px, 11);  // left as they were
    EXPECT_EQ(py, 12);
    const TDIB* shown = wil->GetBitmap(i);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Width(), 1);
  }
  // A blank image's record holds only its 8-byte header.
  EXPECT_EQ(wil->Record(0)->DataSize, 8);
}

TEST(WilRead, BitmapsCarryTheDefaultPaletteWhateverTheFileHolds) {
  TempDir dir;
  WilFixture f;
  Bytes palette(1024, 0x42);
  std::fill(palette.begin(), palette.begin() + 4, 0);  // entry 0 black: the 56-byte form
  f.palette = palette;
  f.images = {PatternImage(4, 4, 8)};
  WriteWilFixture(dir.File("a.wil"), f);
  auto wil = Open(dir.File("a.wil"));
  int px, py;
  auto bmp = wil->Get(0, px, py);
  ASSERT_NE(bmp, nullptr);
  // The bitmap gets the default palette, but the library still keeps the palette from the file,
  // which Palette() returns with its 0x42 bytes.
  EXPECT_EQ(bmp->ColorTable(), DefaultPalette());
  EXPECT_EQ(wil->Palette()[5].rgbBlue, 0x42);
}

// The index is written with each spelling of the extension. Finding it gives the one record and
// also makes the library writable.
TEST(WilRead, IndexFileIsFoundWhateverTheCaseOfItsName) {
  for (const std::string ext : {".wix", ".Wix", ".WIX"}) {
    TempDir dir;
    WilFixture f;
    f.images = {PatternImage(4, 4, 8)};
    WriteWilFixture(dir.File("Hum.Wil"), f, ext);
    auto wil = Open(dir.File("Hum.Wil"));
    EXPECT_EQ(wil->RecordCount(), 1) << ext;
    EXPECT_TRUE(wil->IsWritable()) << ext;
  }
}

// A count beyond the entries present is cut to the three that exist, and a negative count reads as
// none.
TEST(WilRead, IndexCountsAreTakenAsTheFileHoldsThem) {
  struct Case {
    int32_t count;
    int records;
  };
  // The count in the index header beyond the entries the file holds, a
  // negative count, zero.
  for (const Case c : {Case{0, 0}, Case{2, 2}, Case{1000000, 3}, Case{-5, 0}}) {
    TempDir dir;
    WilFixture f;
    f.images = {PatternImage(4, 4, 8), PatternImage(5, 5, 8), PatternImage(6, 6, 8)};
    f.indexCount = c.count;
    WriteWilFixture(dir.File("a.wil"), f);
    auto wil = Open(dir.File("a.wil"));
    ASSERT_TRUE(wil->Initialized());
    EXPECT_EQ(wil->RecordCount(), c.records) << c.count;
  }
}

// Begin fires once, after the image count is known, then one R fires per index entry, then End
// fires once.
TEST(WilRead, ProgressEventsFireOncePerEntry) {
  TempDir dir;
  WilFixture f;
  f.images = {PatternImage(4, 4, 8), PatternImage(5, 5, 8)};
  WriteWilFixture(dir.File("a.wil"), f);
  TWil wil(dir.File("a.wil"));
  std::string trace;
  int announced = -1;
  wil.FOnBeginRead = [&](TGameImages& lib) {
    trace += 'B';
    announced = lib.ImageCount();
  };
  wil.FOnRead = [&](TGameImages&) { trace += 'R'; };
  wil.FOnEndRead = [&](TGameImages&) { trace += 'E'; };
  wil.Initialize();
  EXPECT_EQ(trace, "BRRE");
  EXPECT_EQ(announced, 2);
}

TEST(WilRead, MissingIndexOpensWithoutImagesAndRefusesEdits) {
  TempDir dir;
  WilFixture f;
  f.images = {PatternImage(4, 4, 8), PatternImage(5, 5, 8)};
  WriteWilFixture(dir.File("a.wil"), f);
  // The index is removed while the data file's header still announces two images.
  std::filesystem::remove(dir.File("a.WIX"));
  const Bytes before = test::ReadFile(dir.File("a.wil"));

  TWil wil(dir.File("a.wil"));
  int events = 0;
  wil.FOnBeginRead = wil.FOnEndRead = [&](TGameImages&) { ++events; };
  wil.Initialize();
  EXPECT_TRUE(wil.Initialized());
  // Begin and End still fire when the index is missing.
  EXPECT_EQ(events, 2);
  EXPECT_EQ(wil.RecordCount(), 0);
  EXPECT_EQ(wil.ImageCount(), 0);        // the images that exist
  EXPECT_EQ(wil.HeaderImageCount(), 2);  // as announced by the header
  EXPECT_FALSE(wil.IsWritable());

  // Writing now would replace the two images the library could not index
  // with whatever was added: every edit is refused instead.
  TDIB picture(4, 4, 8);
  wil.BeginUpdate(-1);
  EXPECT_FALSE(wil.Add(picture, 0, 0, 0, nullptr));
  EXPECT_FALSE(wil.EndUpdate());
  EXPECT_FALSE(wil.DenyReadWrite());
  // Neither file is written: the data file keeps its bytes and no index is made.
  EXPECT_EQ(test::ReadFile(dir.File("a.wil")), before);
  EXPECT_FALSE(std::filesystem::exists(dir.File("a.WIX")));
}

// A data file that does not exist leaves the library closed. Lookups then give null and the point
// (0,0).
TEST(WilRead, MissingDataFileStaysNotInitialised) {
  TempDir dir;
  auto wil = Open(dir.File("none.wil"));
  EXPECT_FALSE(wil->Initialized());
  EXPECT_EQ(wil->GetBitmap(0), nullptr);
  EXPECT_EQ(wil->GetPoint(0), (TPoint{0, 0}));
}

TEST(WilRead, OutOfRangeIndicesGiveNothing) {
  TempDir dir;
  WilFixture f;
  f.images = {PatternImage(4, 4, 8, 3, 3)};
  WriteWilFixture(dir.File("a.wil"), f);
  auto wil = Open(dir.File("a.wil"));
  // The cases are below zero, one past the last entry, and far beyond it.
  for (int index : {-1, 1, 1 << 30}) {
    int px = 0, py = 0;
    EXPECT_EQ(wil->Get(index, px, py), nullptr);
    EXPECT_EQ(wil->GetBitmap(index), nullptr);
    EXPECT_EQ(wil->GetPoint(index), (TPoint{0, 0}));
    EXPECT_FALSE(wil->AutoChange(index));
  }
}

// Damaged files: the parts that are there are read, missing bytes read as
// zeros, and nothing allocates more than a bounded amount beyond the file.
TEST(WilRead, DamagedFilesOpenWithoutCrashing) {
  TempDir dir;
  WilFixture f;
  // The second image claims 30000x30000 pixels but holds only 100 bytes.
  f.images = {PatternImage(8, 8, 8, 1, 1), WilImage{30000, 30000, 0, 0, Bytes(100, 7)}};  // claims 900 MB
  WriteWilFixture(dir.File("a.wil"), f);
  // A third entry pointing past the end of the file, a fourth at -1.
  Bytes wix = test::ReadFile(dir.File("a.WIX"));
  // This raises the index count to 4 to cover the two entries appended below.
  test::PutI32At(wix, 44, 4);
  test::AppendI32(wix, 1 << 30);
  test::AppendI32(wix, -1);
  test::WriteFile(dir.File("a.WIX"), wix);

  auto wil = Open(dir.File("a.wil"));
  ASSERT_TRUE(wil->Initialized());
  ASSERT_EQ(wil->RecordCount(), 4);
  int px = 0, py = 0;
  auto first = wil->Get(0, px, py);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Width(), 8);
  for (int i = 1; i < 4; ++i) {
    auto bmp = wil->Get(i, px, py);
    ASSERT_NE(bmp, nullptr) << i;
    EXPECT_EQ(bmp->Width(), 1) << i;  // read as blank
    // A damaged entry keeps no more than a header's worth of data, whatever size it claims.
    EXPECT_LE(wil->Record(i)->DataSize, 16) << i;
  }
}

TEST(WilRead, ImageCutShortByTheEndOfTheFileKeepsZeros) {
  TempDir dir;
  WilFixture f;
  f.images = {PatternImage(4, 4, 8)};
  WriteWilFixture(dir.File("a.wil"), f);
  Bytes wil = test::ReadFile(dir.File("a.wil"));
  // The 4-pixel 8-bit rows need no padding, so dropping 2 bytes removes only the last two pixels
  // of row 0.
  wil.resize(wil.size() - 2);  // the top row, stored last, loses its last two pixels
  test::WriteFile(dir.File("a.wil"), wil);
  auto lib = Open(dir.File("a.wil"));
  int px, py;
  auto bmp = lib->Get(0, px, py);
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(bmp->Pixel(0, 3), Pattern(0, 3));  // bottom row is stored first
  EXPECT_EQ(bmp->Pixel(1, 0), Pattern(1, 0));
  EXPECT_EQ(bmp->Pixel(2, 0), 0u);
  EXPECT_EQ(bmp->Pixel(3, 0), 0u);
}

TEST(WilRead, TruncatedHeadersDoNotCrash) {
  // The lengths cut the file inside, at and beyond the 56- and 60-byte header forms.
  for (size_t size : {0, 10, 50, 56, 60, 500, 1080}) {
    TempDir dir;
    WilFixture f;
    f.colorCount = 65536;
    f.images = {PatternImage(4, 4, 16)};
    WriteWilFixture(dir.File("a.wil"), f);
    Bytes wil = test::ReadFile(dir.File("a.wil"));
    wil.resize(size);
    test::WriteFile(dir.File("a.wil"), wil);
    auto lib = Open(dir.File("a.wil"));
    int px, py;
    // A null result is allowed. A bitmap that is returned must be at least one pixel wide.
    auto bmp = lib->Get(0, px, py);  // whatever it is, it is safe to read
    if (bmp) {
      EXPECT_GE(bmp->Width(), 1);
    }
  }
}

}  // namespace
}  // namespace ombrelia
