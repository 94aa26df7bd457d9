// Writing WIL libraries: new pairs, rewrites from memory, offsets in place,
// trimming. Written files are checked byte by byte against the layout.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/ByteOrder.h"
#include "core/DefaultPalette.h"
#include "core/FileStream.h"
#include "formats/Wil.h"
#include "support/LibraryFixtures.h"
#include "support/TempDir.h"
#include "support/TestLibraries.h"

namespace ombrelia {
namespace {

using test::Bytes;
using test::ReadFile;
using test::TempDir;

// A new, opened library of the given depth.
std::unique_ptr<TWil> NewLibrary(const std::string& path, int bitCount) {
  auto wil = std::make_unique<TWil>(path);
  // EXPECT rather than ASSERT because a fatal gtest assertion can only return from a void
  // function; if creation fails, the failure is recorded and the caller still gets the library
  // object back.
  EXPECT_TRUE(wil->CreateFile(uint8_t(bitCount), ""));
  wil->Initialize();
  EXPECT_TRUE(wil->Initialized());
  return wil;
}

// Opens an existing pair without creating anything, so it reads whatever is on disk; callers check
// RecordCount or offsets themselves.
std::unique_ptr<TWil> Reopen(const std::string& path) {
  auto wil = std::make_unique<TWil>(path);
  wil->Initialize();
  return wil;
}

// Gives a picture that is the same for a given seed, with values that change with x, y and seed;
// `| 1` keeps the low bit set, so no pixel is 0, which the trim tests count as empty.
TDIB Picture(int w, int h, int bitCount, uint32_t seed = 1) {
  TDIB bmp(w, h, bitCount);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) bmp.SetPixel(x, y, (seed * 2654435761u + uint32_t(x * 31 + y * 17)) | 1);
  return bmp;
}

// The ASSERTs stop at the first mismatch and name its coordinates; being fatal inside a void
// helper, they return only from here, and the calling test goes on.
void ExpectSamePixels(const TDIB& a, const TDIB& b) {
  ASSERT_EQ(a.Width(), b.Width());
  ASSERT_EQ(a.Height(), b.Height());
  ASSERT_EQ(a.BitCount(), b.BitCount());
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) ASSERT_EQ(a.Pixel(x, y), b.Pixel(x, y)) << x << "," << y;
}

TEST(WilNew, NewPairHasTheDocumentedBytes) {
  struct Case {
    int bitCount;
    uint32_t colorCount;
  };
  // The colour count at byte 48 is 2^bits, except at 32 bits, where 2^32 does not fit in a
  // uint32_t and 0xFFFFFFFF is expected instead.
  for (const Case c : {Case{8, 256}, Case{16, 65536}, Case{24, 16777216}, Case{32, 0xFFFFFFFF}}) {
    TempDir dir;
    TWil wil(dir.File("New.wil"));
    // The title argument does not reach the file: byte 0 is still the 25 of the fixed title.
    ASSERT_TRUE(wil.CreateFile(uint8_t(c.bitCount), "ignored"));
    const Bytes data = ReadFile(dir.File("New.wil"));
    const Bytes index = ReadFile(dir.File("New.WIX"));
    // 1080 = a 56-byte header plus 256 palette entries of 4 bytes; byte 52 points there, at the
    // end of the palette.
    ASSERT_EQ(data.size(), 1080u);
    ASSERT_EQ(index.size(), 56u);
    EXPECT_EQ(data[0], 25);  // title: length byte and 25 characters
    EXPECT_EQ(GetI32(&data[44]), 0);
    EXPECT_EQ(GetU32(&data[48]), c.colorCount);
    EXPECT_EQ(GetI32(&data[52]), 1080);
    for (int i = 0; i < 256; ++i) {
      const TRGBQuad q = DefaultPalette()[size_t(i)];
      // Each entry is stored blue, green, red, then a zero byte.
      EXPECT_EQ(data[56 + 4 * i], q.rgbBlue);
      EXPECT_EQ(data[56 + 4 * i + 1], q.rgbGreen);
      EXPECT_EQ(data[56 + 4 * i + 2], q.rgbRed);
      EXPECT_EQ(data[56 + 4 * i + 3], 0);
    }
    // The index opens with the same 44 title bytes as the data file, and all three of its fields
    // after that are zero.
    EXPECT_TRUE(std::equal(index.begin(), index.begin() + 44, data.begin()));
    EXPECT_EQ(GetI32(&index[44]), 0);
    EXPECT_EQ(GetI32(&index[48]), 0);
    EXPECT_EQ(GetI32(&index[52]), 0);

    // Initialize runs on the same object that created the pair, so a new library is usable without
    // reopening.
    wil.Initialize();
    EXPECT_TRUE(wil.Initialized());
    EXPECT_EQ(wil.BitCount(), c.bitCount);
    EXPECT_EQ(wil.RecordCount(), 0);
    EXPECT_EQ(wil.ImageHeaderSize(), 8);
  }
}

TEST(WilNew, CreatingOverAnExistingLibraryCutsItToTheNewLength) {
  TempDir dir;
  test::WriteFile(dir.File("a.wil"), Bytes(5000, 0x55));
  test::WriteFile(dir.File("a.wix"), Bytes(700, 0x55));
  TWil wil(dir.File("a.wil"));
  ASSERT_TRUE(wil.CreateFile(16, ""));
  EXPECT_EQ(std::filesystem::file_size(dir.File("a.wil")), 1080u);
  EXPECT_EQ(std::filesystem::file_size(dir.File("a.wix")), 56u);  // the existing spelling is reused
  // Listing the folder shows that no second index with the default spelling was made, which
  // matters on file systems where case counts.
  const auto names = test::FolderState(dir.Path());
  EXPECT_EQ(names.count("a.wix"), 1u);
  EXPECT_EQ(names.count("a.WIX"), 0u);
}

class WilRoundTrip : public testing::TestWithParam<int> {};

TEST_P(WilRoundTrip, ImagesReadBackAfterRewriteAtAwkwardWidths) {
  const int bits = GetParam();
  TempDir dir;
  auto wil = NewLibrary(dir.File("a.wil"), bits);
  // These widths leave row padding at every depth; for example, width 3 at 8 bits is 3 bytes
  // padded to 4.
  const int widths[] = {1, 3, 4, 7, 9, 15, 33};
  std::vector<TDIB> pictures;
  // With -1, each Add goes to the end, as the read-back order shows, and the files are rewritten
  // only at EndUpdate.
  wil->BeginUpdate(-1);
  for (int i = 0; i < 7; ++i) {
    pictures.push_back(Picture(widths[i], 5 + i, bits, uint32_t(i + 1)));
    // A copy goes to Add, so pictures keeps an untouched original for the comparison even if Add
    // changes its argument.
    TDIB copy = pictures.back();
    // The offsets include negative values and -600, which checks that signed values come back
    // unchanged.
    ASSERT_TRUE(wil->Add(copy, i - 3, -i * 100, 0, nullptr));
  }
  ASSERT_TRUE(wil->EndUpdate());
  EXPECT_EQ(wil->ImageCount(), 7);

  // The same checks run on the library in memory and on a fresh reopen; release() hands the
  // reopened one to a raw pointer, which is deleted at the end of its own pass only.
  for (auto* lib : {wil.get(), Reopen(dir.File("a.wil")).release()}) {
    ASSERT_EQ(lib->RecordCount(), 7);
    for (int i = 0; i < 7; ++i) {
      int px = 0, py = 0;
      auto bmp = lib->Get(i, px, py);
      ASSERT_NE(bmp, nullptr);
      ExpectSamePixels(*bmp, pictures[size_t(i)]);
      EXPECT_EQ(px, i - 3);
      EXPECT_EQ(py, -i * 100);
    }
    if (lib != wil.get()) delete lib;
  }
  // Images are packed after the palette in index order.
  const Bytes index = ReadFile(dir.File("a.WIX"));
  // After a rewrite, the index header is 48 bytes (not the 56 of a new pair), followed by one
  // 4-byte offset per image.
  ASSERT_EQ(index.size(), 48u + 7 * 4);
  EXPECT_EQ(GetI32(&index[48]), 1080);
  const Bytes data = ReadFile(dir.File("a.wil"));
  EXPECT_EQ(GetI32(&data[44]), 7);
  int32_t expected = 1080;
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(GetI32(&index[48 + 4 * size_t(i)]), expected);
    // Each image is an 8-byte header plus padded rows; for example, i = 1 is width 3 at 8 bits: 8
    // + 4 × 6 = 32 bytes.
    expected += 8 + int32_t(TDIB::RowBytesFor(widths[i], bits)) * (5 + i);
  }
  // The data file ends right after the last image.
  EXPECT_EQ(int64_t(data.size()), expected);
}

INSTANTIATE_TEST_SUITE_P(Depths, WilRoundTrip, testing::Values(8, 16, 24, 32));

TEST(WilWrite, RewriteKeepsTheSixtyByteFormTitleAndPalette) {
  TempDir dir;
  test::WilFixture f;
  // The sixty-byte form puts the index offset field at 56 and the palette at 60, so the palette
  // ends at 60 + 1024 = 1084.
  f.oldForm = false;
  f.indexOffsetField = 1084;
  Bytes palette(1024);
  // A palette unlike the default one, so keeping it can be told apart from writing a fresh one.
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = uint8_t(i * 7);
  f.palette = palette;
  f.images = {test::WilImage{4, 2, 1, 2, test::PaddedRows(4, 2, 8, [](int x, int) { return uint32_t(x + 1); })},
              test::WilImage{1, 1, 0, 0, {}}};
  WriteWilFixture(dir.File("a.wil"), f);
  const Bytes before = ReadFile(dir.File("a.wil"));

  auto wil = Reopen(dir.File("a.wil"));
  TDIB picture = Picture(5, 5, 8);
  wil->BeginUpdate(-1);
  ASSERT_TRUE(wil->Add(picture, 0, 0, 0, nullptr));
  ASSERT_TRUE(wil->EndUpdate());

  const Bytes after = ReadFile(dir.File("a.wil"));
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + 44, after.begin()));  // title as it was
  EXPECT_EQ(GetI32(&after[44]), 3);
  // Byte 56 keeps the offset of the end of the palette.
  EXPECT_EQ(GetI32(&after[56]), 1084);
  EXPECT_TRUE(std::equal(before.begin() + 60, before.begin() + 1084, after.begin() + 60));  // palette as it was
  // The blank image that was read is written back as its 16-byte header alone.
  const Bytes index = ReadFile(dir.File("a.WIX"));
  // In this form, the index header is 52 bytes with a zero field at 48, and the three offsets
  // follow from 52.
  ASSERT_EQ(index.size(), 52u + 12);
  EXPECT_EQ(GetI32(&index[48]), 0);
  EXPECT_EQ(GetI32(&index[52]), 1084);
  // Image headers are 16 bytes in this form: image 0 takes 16 + 4 × 2 one-byte pixels = 24 bytes,
  // so image 1 starts at 1108.
  EXPECT_EQ(GetI32(&index[56]), 1084 + 16 + 8);
  // The blank image adds its 16-byte header only, so the new picture starts at 1124.
  EXPECT_EQ(GetI32(&index[60]), 1084 + 16 + 8 + 16);
  EXPECT_EQ(index[1], 'T');  // the index gets this program's title
}

TEST(WilWrite, FilledSlotIsWrittenAsBlankHeaderAndFourZeroBytes) {
  TempDir dir;
  auto wil = NewLibrary(dir.File("a.wil"), 16);
  TDIB picture = Picture(6, 6, 16);
  wil->BeginUpdate(-1);
  ASSERT_TRUE(wil->Add(picture, 3, 4, 0, nullptr));
  ASSERT_TRUE(wil->Add(picture, 3, 4, 0, nullptr));
  ASSERT_TRUE(wil->EndUpdate());
  // Fill runs outside an update, so it rewrites the files at once.
  ASSERT_TRUE(wil->Fill(0, 0));

  const Bytes data = ReadFile(dir.File("a.wil"));
  // A 1 × 1 blank: width and height 1 as 16-bit values, offsets 0 and 0, then one 2-byte pixel
  // padded to a 4-byte row.
  const Bytes blank = {1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_TRUE(std::equal(blank.begin(), blank.end(), data.begin() + 1080));
  const Bytes index = ReadFile(dir.File("a.WIX"));
  // The second image moves up to follow the 12-byte blank directly.
  EXPECT_EQ(GetI32(&index[52]), 1080 + 12);
  auto reread = Reopen(dir.File("a.wil"));
  // Starting at 9 shows that Get does write the blank's zero offsets.
  int px = 9, py = 9;
  auto bmp = reread->Get(0, px, py);
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(bmp->Width(), 1);
  // The filled slot loses its offset, while image 1 keeps 3, 4.
  EXPECT_EQ(reread->GetPoint(0), (TPoint{0, 0}));
  EXPECT_EQ(reread->GetPoint(1), (TPoint{3, 4}));
}

TEST(WilWrite, PicturesAreBroughtToTheLibraryDepth) {
  TempDir dir;
  auto wil8 = NewLibrary(dir.File("a.wil"), 8);
  TDIB truecolor(10, 10, 24);
  truecolor.Fill(0xFF0000);  // pure red
  wil8->BeginUpdate(-1);
  ASSERT_TRUE(wil8->Add(truecolor, 0, 0, 0, nullptr));
  // Record sizes are known during the update: 10 one-byte indices pad to 12-byte rows, so 8 + 120
  // = 128.
  EXPECT_EQ(wil8->Record(0)->DataSize, 8 + 12 * 10);  // 100 indices, rows of 12 bytes
  ASSERT_TRUE(wil8->EndUpdate());
  int px, py;
  auto red = wil8->Get(0, px, py);
  EXPECT_EQ(red->Color(5, 5), (TRGB{0xFF, 0, 0}));  // palette entry 249

  auto wil16 = NewLibrary(dir.File("b.wil"), 16);
  TDIB small(3, 2, 24);
  small.Fill(0x00FF00);
  wil16->BeginUpdate(-1);
  ASSERT_TRUE(wil16->Add(small, 0, 0, 0, nullptr));
  // 3 pixels at 16 bits are 6 bytes padded to 8, so two rows make 8 + 16 = 24.
  EXPECT_EQ(wil16->Record(0)->DataSize, 8 + 8 * 2);
  ASSERT_TRUE(wil16->EndUpdate());
  auto green = wil16->Get(0, px, py);
  // 0x07E0 is green at full strength in a 5-6-5 pixel: green's six bits set and red and blue zero.
  EXPECT_EQ(green->Pixel(2, 1), 0x07E0u);
}

TEST(WilWrite, PicturesTooLargeForTheImageHeaderAreRefused) {
  TempDir dir;
  auto wil = NewLibrary(dir.File("a.wil"), 8);
  // 40000 is above 32767, the largest value of a signed 16-bit header field.
  TDIB wide(40000, 1, 8);
  wil->BeginUpdate(-1);
  EXPECT_FALSE(wil->Add(wide, 0, 0, 0, nullptr));
  // A refused Add does not spoil the update: EndUpdate succeeds, and no record was made.
  ASSERT_TRUE(wil->EndUpdate());
  EXPECT_EQ(wil->RecordCount(), 0);
}

TEST(WilWrite, DeletingEveryImageLeavesAnEmptyPair) {
  TempDir dir;
  auto wil = NewLibrary(dir.File("a.wil"), 8);
  TDIB picture = Picture(5, 5, 8);
  wil->BeginUpdate(-1);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(wil->Add(picture, 0, 0, 0, nullptr));
  ASSERT_TRUE(wil->EndUpdate());
  // The two arguments are the first and last index, both included (0, 3 deletes four images), so a
  // first index above the last is refused.
  EXPECT_FALSE(wil->Delete(3, 1));
  int notified = 0;
  // The callback runs once per deleted image, hence 4.
  ASSERT_TRUE(wil->Delete(0, 3, [&](TGameImages&) { ++notified; }));
  EXPECT_EQ(notified, 4);
  EXPECT_EQ(std::filesystem::file_size(dir.File("a.wil")), 1080u);
  // The rewrite leaves the 1080 bytes of header and palette, and a 48-byte index with no offsets.
  EXPECT_EQ(std::filesystem::file_size(dir.File("a.WIX")), 48u);
  EXPECT_EQ(Reopen(dir.File("a.wil"))->RecordCount(), 0);
}

TEST(WilWrite, InsertAndReplaceFollowTheCursor) {
  TempDir dir;
  auto wil = NewLibrary(dir.File("a.wil"), 8);
  wil->BeginUpdate(-1);
  for (int i = 0; i < 3; ++i) {
    TDIB p = Picture(4, 4, 8, uint32_t(i));
    ASSERT_TRUE(wil->Add(p, i, 0, 0, nullptr));
  }
  ASSERT_TRUE(wil->EndUpdate());

  TDIB p = Picture(4, 4, 8);
  // The cursor is 1: Insert(0) puts x = 10 at position 1, giving 0, 10, 1, 2 before the Replace.
  wil->BeginUpdate(1);
  ASSERT_TRUE(wil->Insert(0, p, 10, 0, 0, nullptr));
  ASSERT_TRUE(wil->Replace(0, p, 11, 0, 0, nullptr));  // replaces the old image 1, now at 2
  ASSERT_TRUE(wil->EndUpdate());
  auto reread = Reopen(dir.File("a.wil"));
  std::vector<int> xs;
  for (int i = 0; i < reread->RecordCount(); ++i) xs.push_back(reread->GetPoint(i).X);
  EXPECT_EQ(xs, (std::vector<int>{0, 10, 11, 2}));
}

TEST(WilWrite, ReadsAnswerNothingDuringAnUpdate) {
  TempDir dir;
  auto wil = NewLibrary(dir.File("a.wil"), 8);
  TDIB p = Picture(4, 4, 8);
  wil->BeginUpdate(-1);
  ASSERT_TRUE(wil->Add(p, 5, 6, 0, nullptr));
  ASSERT_TRUE(wil->EndUpdate());
  wil->BeginUpdate(-1);
  int px, py;
  // While an update is open, picture reads return null, but GetPoint still answers from the
  // records in memory.
  EXPECT_EQ(wil->Get(0, px, py), nullptr);
  EXPECT_EQ(wil->GetBitmap(0), nullptr);
  EXPECT_EQ(wil->GetPoint(0), (TPoint{5, 6}));
  ASSERT_TRUE(wil->EndUpdate());
  EXPECT_NE(wil->GetBitmap(0), nullptr);
}

TEST(WilSetPoint, WritesOnlyTheOffsetInPlace) {
  TempDir dir;
  auto wil = NewLibrary(dir.File("a.wil"), 16);
  TDIB p = Picture(5, 3, 16);
  wil->BeginUpdate(-1);
  ASSERT_TRUE(wil->Add(p, 1, 2, 0, nullptr));
  ASSERT_TRUE(wil->Add(p, 1, 2, 0, nullptr));
  // A record made since the last rewrite has no place in the file yet.
  wil->SetPoint(0, {7, 7});
  ASSERT_TRUE(wil->EndUpdate());
  // SetPoint on a record not yet written changed nothing, so the offset given to Add remains.
  EXPECT_EQ(wil->GetPoint(0), (TPoint{1, 2}));

  const Bytes before = ReadFile(dir.File("a.wil"));
  const Bytes indexBefore = ReadFile(dir.File("a.WIX"));
  // Offsets are stored as 16 bits, so 70000 wraps to 70000 − 65536 = 4464.
  wil->SetPoint(1, {-3, 70000});
  EXPECT_EQ(wil->GetPoint(1), (TPoint{-3, 4464}));
  Bytes after = ReadFile(dir.File("a.wil"));
  ASSERT_EQ(after.size(), before.size());
  const size_t header = 1080 + 8 + 12 * 3;  // second image: after 5 x 3 pixels of 16 bits
  EXPECT_EQ(GetI16(&after[header + 4]), -3);
  EXPECT_EQ(GetI16(&after[header + 6]), 4464);
  // Putting the four offset bytes back shows that SetPoint changed nothing else in the file.
  for (size_t i = 0; i < 4; ++i) after[header + 4 + i] = before[header + 4 + i];
  EXPECT_EQ(after, before);
  // The index is left as it was, since no image moved.
  EXPECT_EQ(ReadFile(dir.File("a.WIX")), indexBefore);
  EXPECT_EQ(Reopen(dir.File("a.wil"))->GetPoint(1), (TPoint{-3, 4464}));
}

// A write that fails half-way (here: the process may not write files larger
// than a few kilobytes) raises an error and leaves both files as they were.
TEST(WilWrite, FailedRewriteLeavesTheLibraryAsItWas) {
  TempDir dir;
  auto wil = NewLibrary(dir.File("a.wil"), 24);
  TDIB p = Picture(20, 20, 24);
  wil->BeginUpdate(-1);
  ASSERT_TRUE(wil->Add(p, 1, 2, 0, nullptr));
  ASSERT_TRUE(wil->EndUpdate());
  const Bytes data = ReadFile(dir.File("a.wil"));
  const Bytes index = ReadFile(dir.File("a.WIX"));

  wil->BeginUpdate(-1);
  // Each extra image is 8 + 60 × 20 = 1208 bytes, so ten of them exceed the 4096-byte limit.
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(wil->Add(p, 0, 0, 0, nullptr));
  // The limit holds only while the lambda runs, and EndUpdate raises EFileError under it.
  test::WithFileSizeLimit(4096, [&] { EXPECT_THROW(wil->EndUpdate(), EFileError); });

  EXPECT_FALSE(wil->DenyReadWrite());
  EXPECT_EQ(ReadFile(dir.File("a.wil")), data);
  EXPECT_EQ(ReadFile(dir.File("a.WIX")), index);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);  // no temporary left
  // The library still writes once the cause is gone, and offsets still go to
  // the right place.
  wil->SetPoint(0, {9, 9});
  EXPECT_EQ(Reopen(dir.File("a.wil"))->GetPoint(0), (TPoint{9, 9}));
}

TEST(WilTrim, RemovesEmptyBordersAndKeepsThePictureInPlace) {
  TempDir dir;
  auto wil = NewLibrary(dir.File("a.wil"), 8);
  TDIB block(20, 20, 8);
  for (int y = 5; y <= 9; ++y)
    for (int x = 6; x <= 11; ++x) block.SetPixel(x, y, uint32_t(10 + x + y));
  TDIB full = Picture(20, 20, 8);
  // 4 × 4 = 16 pixels, at the size below which no trim is done.
  TDIB tiny(4, 4, 8);
  tiny.SetPixel(2, 2, 5);
  wil->BeginUpdate(-1);
  ASSERT_TRUE(wil->Add(block, 100, 200, 0, nullptr));
  ASSERT_TRUE(wil->Add(full, 0, 0, 0, nullptr));
  ASSERT_TRUE(wil->Add(tiny, 0, 0, 0, nullptr));
  TDIB empty(10, 10, 8);
  ASSERT_TRUE(wil->Add(empty, 0, 0, 0, nullptr));
  ASSERT_TRUE(wil->EndUpdate());

  wil->BeginUpdate(-1);
  // AutoChange runs inside the update, and its changes land at EndUpdate.
  EXPECT_TRUE(wil->AutoChange(0));
  EXPECT_FALSE(wil->AutoChange(1));  // content touches every edge
  EXPECT_FALSE(wil->AutoChange(2));  // 16 pixels or fewer
  EXPECT_FALSE(wil->AutoChange(3));  // nothing visible
  ASSERT_TRUE(wil->EndUpdate());

  // The picture moves right and down by what was cut: 100 + (6 − 1) = 105 and 200 + (5 − 1) = 204.
  EXPECT_EQ(wil->GetPoint(0), (TPoint{105, 204}));
  int px, py;
  auto trimmed = wil->Get(0, px, py);
  ASSERT_NE(trimmed, nullptr);
  // One empty row and column stay around the 6 x 5 block.
  EXPECT_EQ(trimmed->Width(), 8);
  EXPECT_EQ(trimmed->Height(), 7);
  for (int y = 5; y <= 9; ++y)
    for (int x = 6; x <= 11; ++x) EXPECT_EQ(trimmed->Pixel(x - 5, y - 4), block.Pixel(x, y));
  // The top row is the one kept empty row.
  for (int x = 0; x < 8; ++x) EXPECT_EQ(trimmed->Pixel(x, 0), 0u);
}

TEST(WilTrim, OpaqueBlackCountsAsContentAtThirtyTwoBits) {
  TempDir dir;
  auto wil = NewLibrary(dir.File("a.wil"), 32);
  TDIB p(10, 10, 32);
  p.SetPixel(0, 0, 0xFF000000);  // black with a fourth byte: not empty
  p.SetPixel(9, 9, 0x00000001);
  wil->BeginUpdate(-1);
  ASSERT_TRUE(wil->Add(p, 0, 0, 0, nullptr));
  // Content sits in opposite corners, so nothing can be cut; if 0xFF000000 counted as empty, only
  // (9, 9) would remain and the picture would shrink.
  EXPECT_FALSE(wil->AutoChange(0));
  ASSERT_TRUE(wil->EndUpdate());
}

}  // namespace
}  // namespace ombrelia
