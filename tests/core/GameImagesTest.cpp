// The editing protocol and the thumbnail drawing shared by every format,
// exercised through a small in-memory format.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/ByteOrder.h"
#include "core/DefaultPalette.h"
#include "core/GameImages.h"
#include "core/PixelConvert.h"

namespace ombrelia {
namespace {

// Record: width, height, x, y and an alpha flag as 32-bit numbers, then the
// bitmap's raw buffer, then width * height alpha bytes when flagged.
class TMemoryImages : public TGameImages {
public:
  // Five 32-bit numbers of 4 bytes: width, height, x, y and the alpha flag.
  static constexpr int32_t kHeaderSize = 20;

  // Sets the depth and the initialized flag directly, so the library is ready without loading
  // anything.
  explicit TMemoryImages(int32_t bitCount = 24) : TGameImages("memory", t_Wil) {
    FBitCount = bitCount;
    FInitialized = true;
  }

  // Returns null to signal a failed encoding, either on request or when the picture cannot be
  // converted to the library's depth; the record's DataSize is header plus bitmap buffer plus one
  // alpha byte per pixel when an alpha bitmap is given.
  std::unique_ptr<TImageData> EncodeImage(TDIB& source, int32_t x, int32_t y, uint8_t,
                                          const TDIB* alpha) override {
    if (m_boFailEncode || !ConvertBitmapDepth(source, FBitCount)) return nullptr;
    const size_t alphaBytes = alpha ? size_t(source.Width()) * size_t(source.Height()) : 0;
    auto record = TImageData::Allocate(kHeaderSize, kHeaderSize + int32_t(source.BitsSize() + alphaBytes));
    uint8_t* p = record->Image.get();
    PutI32(p, source.Width());
    PutI32(p + 4, source.Height());
    PutI32(p + 8, x);
    PutI32(p + 12, y);
    PutI32(p + 16, alpha ? 1 : 0);
    std::memcpy(p + kHeaderSize, source.Bits(), source.BitsSize());
    uint8_t* a = p + kHeaderSize + source.BitsSize();
    // The alpha condition sits in the outer loop, so nothing is written without an alpha bitmap;
    // each alpha pixel is truncated to one byte.
    for (int row = 0; alpha && row < source.Height(); ++row)
      for (int col = 0; col < source.Width(); ++col) *a++ = uint8_t(alpha->Pixel(col, row));
    return record;
  }

  // Gives nothing while an update is open or for a bad index; an emptied slot decodes to the blank
  // bitmap.
  std::unique_ptr<TDIB> Picture(int32_t index) const override {
    if (FDenyReadWrite || !ValidRecordIndex(index)) return nullptr;
    return Decode(*m_Images[size_t(index)]);
  }

  std::unique_ptr<TDIB> Get(int32_t index, int32_t& px, int32_t& py) const override {
    if (FDenyReadWrite || !ValidRecordIndex(index)) return nullptr;
    const TPoint point = GetPoint(index);
    px = point.X;
    py = point.Y;
    return Decode(*m_Images[size_t(index)]);
  }

  // Reads x and y at offsets 8 and 12; a missing record or an emptied slot gives a default point,
  // which is how Ids reads back the order of images.
  TPoint GetPoint(int32_t index) const override {
    const TImageData* record = Record(index);
    if (!record || record->IsEmptySlot()) return {};
    return {GetI32(record->Image.get() + 8), GetI32(record->Image.get() + 12)};
  }

  // Counts every bracket close, including the one in SetUp, and sets the image count from the
  // records before the base class finishes.
  bool EndUpdate() override {
    ++m_nEndUpdates;
    FImageCount = RecordCount();
    return TGameImages::EndUpdate();
  }

  bool IsWritable() const override { return m_boWritable; }

  // Expose the base class's cursor and size growth so the tests can check them.
  int32_t Cursor() const { return m_nIndex; }
  int32_t SizeGrowth() const { return m_nSize; }
  void SetBitCount(int32_t bitCount) { FBitCount = bitCount; }

  bool m_boWritable = true;
  bool m_boFailEncode = false;
  int m_nEndUpdates = 0;

private:
  // Rebuilds a bitmap at the library's depth from the stored width and height; a set alpha flag
  // gives a TPNGObject whose alpha plane is filled from the bytes after the bitmap buffer.
  std::unique_ptr<TDIB> Decode(const TImageData& record) const {
    if (record.IsEmptySlot()) return FillDIB();
    const uint8_t* p = record.Image.get();
    TDIB bmp(GetI32(p), GetI32(p + 4), FBitCount);
    std::memcpy(bmp.Bits(), p + kHeaderSize, bmp.BitsSize());
    if (GetI32(p + 16) == 0) return std::make_unique<TDIB>(std::move(bmp));
    auto png = std::make_unique<TPNGObject>(bmp);
    const uint8_t* a = p + kHeaderSize + bmp.BitsSize();
    std::copy(a, a + png->AlphaPlane().size(), png->AlphaPlane().begin());
    return png;
  }
};

// A picture of the given size, every pixel one colour.
TDIB Picture(int width, int height, uint32_t raw = 0x336699, int bitCount = 24) {
  TDIB bmp(width, height, bitCount);
  bmp.Fill(raw);
  return bmp;
}

// Adds an image whose X offset is its id, so that the order can be read back.
bool AddImage(TGameImages& lib, int32_t id) {
  // The x offset is the id and y its negative, so image 3 reads back as (3, -3).
  TDIB pic = Picture(2, 2);
  return lib.Add(pic, id, -id, 0, nullptr);
}

// All adds share one update bracket; an ASSERT failure returns from this helper early.
void AddImages(TMemoryImages& lib, int count) {
  lib.BeginUpdate(-1);
  for (int i = 0; i < count; ++i) ASSERT_TRUE(AddImage(lib, i));
  ASSERT_TRUE(lib.EndUpdate());
}

std::vector<int32_t> Ids(TGameImages& lib) {
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < lib.RecordCount(); ++i) ids.push_back(lib.GetPoint(i).X);
  return ids;
}

// Both ends inclusive: Range(0, 9) has ten ids.
std::vector<int32_t> Range(int32_t from, int32_t to) {
  std::vector<int32_t> v;
  for (int32_t i = from; i <= to; ++i) v.push_back(i);
  return v;
}

std::vector<int32_t> Concat(std::vector<int32_t> a, const std::vector<int32_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Each test starts with ids 0 to 9 and one completed update bracket.
class EditingTest : public testing::Test {
protected:
  void SetUp() override { AddImages(m_Lib, 10); }

  // Inserts an image with the given id at the cursor.
  bool Insert(int32_t id) {
    TDIB pic = Picture(3, 1);
    return m_Lib.Insert(0, pic, id, 0, 0, nullptr);
  }
  bool Replace(int32_t id) {
    TDIB pic = Picture(3, 1);
    return m_Lib.Replace(0, pic, id, 0, 0, nullptr);
  }

  TMemoryImages m_Lib;
};

TEST_F(EditingTest, AddAppendsAndCountsTheGrowthOfTheFile) {
  EXPECT_EQ(m_Lib.ImageCount(), 10);
  EXPECT_EQ(m_Lib.GetPoint(3), (TPoint{3, -3}));

  m_Lib.BeginUpdate(-1);
  EXPECT_TRUE(m_Lib.DenyReadWrite());
  EXPECT_EQ(m_Lib.SizeGrowth(), 0);
  // GetBitmap refuses reads while the update bracket is open.
  EXPECT_EQ(m_Lib.GetBitmap(0), nullptr) << "no reads while updating";
  TDIB pic = Picture(5, 3);
  ASSERT_TRUE(m_Lib.Add(pic, 100, 0, 0, nullptr));
  const int32_t recordSize = TMemoryImages::kHeaderSize + 16 * 3;  // 5 pixels of 24 bits pad to 16 bytes
  EXPECT_EQ(m_Lib.Record(10)->DataSize, recordSize);
  // Each Add grows the size by the record's data size plus 4: here 20 + 48 = 68, giving 72.
  EXPECT_EQ(m_Lib.SizeGrowth(), recordSize + 4);
  ASSERT_TRUE(AddImage(m_Lib, 101));
  EXPECT_EQ(m_Lib.SizeGrowth(), recordSize + 4 + m_Lib.Record(11)->DataSize + 4);
  ASSERT_TRUE(m_Lib.EndUpdate());

  EXPECT_FALSE(m_Lib.DenyReadWrite());
  EXPECT_EQ(m_Lib.Cursor(), -1);
  EXPECT_EQ(Ids(m_Lib), Concat(Range(0, 9), {100, 101}));
  EXPECT_NE(m_Lib.GetBitmap(0), nullptr);
}

// Inserting before image 9 moves the cursor to 10, so it keeps standing on that image; the next
// insert also goes before it, giving ..., 8, 100, 101, 9.
TEST_F(EditingTest, InsertGoesBeforeTheImageAtTheCursor) {
  m_Lib.BeginUpdate(9);
  ASSERT_TRUE(Insert(100));
  EXPECT_EQ(m_Lib.Cursor(), 10);
  ASSERT_TRUE(Insert(101)) << "the cursor still stands on the former last image";
  // Record 9 is now the first inserted image; both inserts are 3 by 1 and the same size, hence
  // twice one growth.
  EXPECT_EQ(m_Lib.SizeGrowth(), 2 * (m_Lib.Record(9)->DataSize + 4));
  ASSERT_TRUE(m_Lib.EndUpdate());
  EXPECT_EQ(Ids(m_Lib), Concat(Range(0, 8), {100, 101, 9}));
  EXPECT_EQ(m_Lib.ImageCount(), 12);
}

TEST_F(EditingTest, InsertOutsideTheListIsRefused) {
  // With ten images, -1, 10 and 11 are all outside; Insert cannot append at the end, and a refusal
  // leaves cursor and growth alone.
  for (int32_t cursor : {-1, 10, 11}) {
    m_Lib.BeginUpdate(cursor);
    EXPECT_FALSE(Insert(100)) << "cursor " << cursor;
    EXPECT_EQ(m_Lib.Cursor(), cursor);
    EXPECT_EQ(m_Lib.SizeGrowth(), 0);
    ASSERT_TRUE(m_Lib.EndUpdate());
    EXPECT_EQ(Ids(m_Lib), Range(0, 9));
  }
}

// Replace at 8 and then 9 advances the cursor to 10, past the end, where a third is refused;
// replacing never counts as growth even though the new records differ in size.
TEST_F(EditingTest, ReplaceOverwritesAndAdvancesTheCursor) {
  m_Lib.BeginUpdate(8);
  ASSERT_TRUE(Replace(100));
  ASSERT_TRUE(Replace(101));
  EXPECT_EQ(m_Lib.Cursor(), 10);
  EXPECT_FALSE(Replace(102)) << "the cursor has passed the last image";
  EXPECT_EQ(m_Lib.SizeGrowth(), 0);
  ASSERT_TRUE(m_Lib.EndUpdate());
  EXPECT_EQ(Ids(m_Lib), Concat(Range(0, 7), {100, 101}));

  m_Lib.BeginUpdate(-1);
  EXPECT_FALSE(Replace(103));
  ASSERT_TRUE(m_Lib.EndUpdate());
  EXPECT_EQ(Ids(m_Lib), Concat(Range(0, 7), {100, 101}));
}

// A failed encoding leaves cursor, growth and records untouched for Add, Insert and Replace alike.
TEST_F(EditingTest, FailedEncodingChangesNothing) {
  m_Lib.m_boFailEncode = true;
  m_Lib.BeginUpdate(4);
  EXPECT_FALSE(AddImage(m_Lib, 100));
  EXPECT_FALSE(Insert(100));
  EXPECT_FALSE(Replace(100));
  EXPECT_EQ(m_Lib.Cursor(), 4);
  EXPECT_EQ(m_Lib.SizeGrowth(), 0);
  ASSERT_TRUE(m_Lib.EndUpdate());
  EXPECT_EQ(Ids(m_Lib), Range(0, 9)) << "the image a failed Replace meant to overwrite is still there";
  const TDIB* kept = m_Lib.GetBitmap(4);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->Width(), 2);
}

// The range is inclusive: 2 to 4 removes three images and notifies three times from inside one
// bracket, making two closes with SetUp's.
TEST_F(EditingTest, DeleteRemovesTheRangeAndNotifiesOncePerImage) {
  int notified = 0;
  const TNotifyEvent count = [&](TGameImages& lib) {
    EXPECT_EQ(&lib, &m_Lib);
    EXPECT_TRUE(lib.DenyReadWrite()) << "inside the update bracket";
    ++notified;
  };
  ASSERT_TRUE(m_Lib.Delete(2, 4, count));
  EXPECT_EQ(notified, 3);
  EXPECT_EQ(m_Lib.m_nEndUpdates, 2);
  EXPECT_EQ(Ids(m_Lib), Concat({0, 1}, Range(5, 9)));
  EXPECT_EQ(m_Lib.ImageCount(), 7);
  EXPECT_FALSE(m_Lib.DenyReadWrite());

  ASSERT_TRUE(m_Lib.Delete(0, m_Lib.RecordCount() - 1));
  EXPECT_EQ(m_Lib.RecordCount(), 0);
  EXPECT_EQ(m_Lib.ImageCount(), 0);
}

// Fill leaves the record count at 10 but clears records 2 to 4 to no data and zero sizes, and
// reading such a slot gives the 1 by 1 blank bitmap.
TEST_F(EditingTest, FillEmptiesTheRangeAndKeepsTheCount) {
  int notified = 0;
  ASSERT_TRUE(m_Lib.Fill(2, 4, [&](TGameImages&) { ++notified; }));
  EXPECT_EQ(notified, 3);
  EXPECT_EQ(m_Lib.RecordCount(), 10);
  for (int32_t i = 0; i < 10; ++i) {
    const TImageData* record = m_Lib.Record(i);
    const bool filled = i >= 2 && i <= 4;
    EXPECT_EQ(record->IsEmptySlot(), filled) << i;
    if (!filled) continue;
    EXPECT_EQ(record->Image.get(), nullptr);
    EXPECT_EQ(record->DataSize, 0);
    EXPECT_EQ(record->HeaderSize, 0);
    const TDIB* blank = m_Lib.GetBitmap(i);
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->Width(), 1);
    EXPECT_EQ(blank->Height(), 1);
    EXPECT_EQ(blank->Pixel(0, 0), 0u);
  }
  // Images after the filled range keep their offsets.
  EXPECT_EQ(m_Lib.GetPoint(5), (TPoint{5, -5}));
}

TEST_F(EditingTest, BadRangesAreRefusedWithoutAnUpdate) {
  struct Bounds {
    int32_t start, stop;
  };
  // Start after stop, a negative start, a stop past the last image and a start at the count are
  // each refused before any bracket opens, so the close count stays at 1 and nothing is notified.
  for (const Bounds& r : {Bounds{3, 1}, Bounds{-1, 2}, Bounds{0, 10}, Bounds{10, 10}}) {
    int notified = 0;
    const TNotifyEvent count = [&](TGameImages&) { ++notified; };
    EXPECT_FALSE(m_Lib.Delete(r.start, r.stop, count)) << r.start << ".." << r.stop;
    EXPECT_FALSE(m_Lib.Fill(r.start, r.stop, count)) << r.start << ".." << r.stop;
    EXPECT_EQ(notified, 0);
  }
  EXPECT_EQ(m_Lib.m_nEndUpdates, 1);
  EXPECT_FALSE(m_Lib.DenyReadWrite());
  EXPECT_EQ(Ids(m_Lib), Range(0, 9));
}

// A library that is not writable refuses Delete and Fill before opening a bracket, and Add, Insert
// and Replace inside one, leaving every record as it was.
TEST_F(EditingTest, LibraryThatCannotBeWrittenRefusesEveryEdit) {
  m_Lib.m_boWritable = false;
  int notified = 0;
  const TNotifyEvent count = [&](TGameImages&) { ++notified; };
  EXPECT_FALSE(m_Lib.Delete(0, 9, count));
  EXPECT_FALSE(m_Lib.Fill(0, 9, count));
  EXPECT_EQ(m_Lib.m_nEndUpdates, 1);
  m_Lib.BeginUpdate(3);
  EXPECT_FALSE(AddImage(m_Lib, 100));
  EXPECT_FALSE(Insert(100));
  EXPECT_FALSE(Replace(100));
  EXPECT_EQ(m_Lib.Cursor(), 3);
  EXPECT_EQ(m_Lib.SizeGrowth(), 0);
  EXPECT_EQ(notified, 0);
  EXPECT_EQ(Ids(m_Lib), Range(0, 9));
  for (int32_t i = 0; i < 10; ++i) EXPECT_FALSE(m_Lib.Record(i)->IsEmptySlot());
}

// FillDIB gives a fresh 1 by 1 zero bitmap at the library's depth, with the default palette at 8
// bits; an unsupported depth such as 15 gives null.
TEST(GameImagesTest, BlankBitmapIsOnePixelZeroAtTheLibrarysDepth) {
  for (int bitCount : {8, 16, 24, 32}) {
    TMemoryImages lib(bitCount);
    const std::unique_ptr<TDIB> blank = lib.FillDIB();
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->BitCount(), bitCount);
    EXPECT_EQ(blank->Width(), 1);
    EXPECT_EQ(blank->Height(), 1);
    EXPECT_EQ(blank->Pixel(0, 0), 0u);
    if (bitCount == 8) {
      EXPECT_EQ(blank->ColorTable(), DefaultPalette());
    }
    EXPECT_NE(lib.FillDIB().get(), blank.get()) << "a new bitmap each call";
  }
  TMemoryImages odd;
  odd.SetBitCount(15);
  EXPECT_EQ(odd.FillDIB(), nullptr);
}

// Thumbnails.

TEST(StretchBltTest, DrawnSizeFitsTheBoxKeepingTheProportion) {
  struct Case {
    int w, h, boxW, boxH, wantW, wantH;
  };
  // The picture shrinks by the smaller of box/width and box/height but never grows: 200 x 60 in 80
  // x 80 scales by 0.4 to 80 x 24, while 40 x 60 stays as it is.
  for (const Case& c : {Case{200, 100, 80, 80, 80, 40}, Case{100, 200, 80, 80, 40, 80},
                        Case{40, 60, 80, 80, 40, 60}, Case{80, 80, 80, 80, 80, 80}, Case{100, 100, 80, 80, 80, 80},
                        Case{81, 10, 80, 80, 80, 10},   // 9.88 rounds up
                        Case{160, 5, 80, 80, 80, 2},    // 2.5 rounds to even
                        Case{160, 7, 80, 80, 80, 4},    // 3.5 rounds to even
                        Case{5, 160, 80, 80, 2, 80}, Case{200, 60, 80, 80, 80, 24}}) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " in " << c.boxW << " x " << c.boxH);
    TMemoryImages lib;
    lib.BeginUpdate(-1);
    TDIB pic = Picture(c.w, c.h);
    ASSERT_TRUE(lib.Add(pic, 0, 0, 0, nullptr));
    lib.EndUpdate();
    int32_t w = c.boxW, h = c.boxH;
    // w and h go in as the box and come back as the drawn size; the thumbnail is always 32-bit
    // here.
    const std::unique_ptr<TDIB> thumb = lib.StretchBlt(0, w, h);
    EXPECT_EQ(w, c.wantW);
    EXPECT_EQ(h, c.wantH);
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->Width(), c.wantW);
    EXPECT_EQ(thumb->Height(), c.wantH);
    EXPECT_EQ(thumb->BitCount(), 32);
  }
}

// An invalid index, or any index while updating, gives null and leaves w and h as they were.
TEST(StretchBltTest, UnreadableImageDrawsNothing) {
  TMemoryImages lib;
  AddImages(lib, 2);
  lib.BeginUpdate(-1);  // no reads while updating
  for (int32_t index : {-1, 0, 2}) {
    int32_t w = 80, h = 80;
    EXPECT_EQ(lib.StretchBlt(index, w, h), nullptr) << index;
    EXPECT_EQ(w, 80);
    EXPECT_EQ(h, 80);
  }
  lib.EndUpdate();
}

TEST(StretchBltTest, ImageThatScalesToNothingDrawsNothing) {
  TMemoryImages lib;
  lib.BeginUpdate(-1);
  TDIB pic = Picture(200, 1);
  ASSERT_TRUE(lib.Add(pic, 0, 0, 0, nullptr));
  lib.EndUpdate();
  int32_t w = 80, h = 80;
  // 200 x 1 scales by 0.4 to a height that rounds to 0: no thumbnail, but h is written as 0.
  EXPECT_EQ(lib.StretchBlt(0, w, h), nullptr);
  EXPECT_EQ(w, 80);
  EXPECT_EQ(h, 0);
}

// Thumbnail pixel: blue, green, red, alpha as one number.
uint32_t Bgra(TRGB c, uint8_t alpha) { return (uint32_t(alpha) << 24) | EncodeColor(c, 24); }

// A raw 0 becomes a fully transparent 0 and any other raw value its colour at alpha 255, whatever
// the depth; at 32 bits the top byte of 0x7F123456 does not become the alpha, and raw 1 stays
// opaque.
TEST(StretchBltTest, RawZeroIsTransparentAndEverythingElseOpaqueAtEveryDepth) {
  struct Case {
    int bitCount;
    uint32_t raw;
    TRGB color;
  };
  for (const Case& c : {Case{8, 249, {255, 0, 0}}, Case{8, 7, {0xC0, 0xC0, 0xC0}}, Case{16, 0x07E0, {0, 255, 0}},
                        Case{24, 0x123456, {0x12, 0x34, 0x56}}, Case{32, 0x00000001, {0, 0, 1}},
                        Case{32, 0x7F123456, {0x12, 0x34, 0x56}}}) {
    SCOPED_TRACE(testing::Message() << c.bitCount << " bits, raw " << std::hex << c.raw);
    TMemoryImages lib(c.bitCount);
    // Left column raw 0, right column the colour.
    TDIB pic(2, 3, c.bitCount);
    for (int y = 0; y < 3; ++y) pic.SetPixel(1, y, c.raw);
    lib.BeginUpdate(-1);
    ASSERT_TRUE(lib.Add(pic, 0, 0, 0, nullptr));
    lib.EndUpdate();
    int32_t w = 80, h = 80;
    const std::unique_ptr<TDIB> thumb = lib.StretchBlt(0, w, h);
    ASSERT_NE(thumb, nullptr);
    // A 2 by 3 picture fits the box and is not enlarged.
    ASSERT_EQ(w, 2);
    for (int y = 0; y < 3; ++y) {
      EXPECT_EQ(thumb->Pixel(0, y), 0u);
      EXPECT_EQ(thumb->Pixel(1, y), Bgra(c.color, 0xFF));
    }
  }
}

TEST(StretchBltTest, ScaledThumbnailKeepsTransparentAndOpaqueAreas) {
  // Left half transparent, right half red; 200 x 100 draws 80 x 40.
  TDIB pic(200, 100, 24);
  for (int y = 0; y < 100; ++y)
    for (int x = 100; x < 200; ++x) pic.SetPixel(x, y, 0xFF0000);
  TMemoryImages lib;
  lib.BeginUpdate(-1);
  ASSERT_TRUE(lib.Add(pic, 0, 0, 0, nullptr));
  lib.EndUpdate();
  int32_t w = 80, h = 80;
  const std::unique_ptr<TDIB> thumb = lib.StretchBlt(0, w, h);
  ASSERT_NE(thumb, nullptr);
  // The scale is 2.5 source pixels per thumbnail pixel, so column 30 lies near source column 75
  // (the transparent half) and column 50 near 125 (the red half).
  for (int y : {0, 20, 39}) {
    EXPECT_EQ(thumb->Pixel(0, y), 0u);
    EXPECT_EQ(thumb->Pixel(30, y), 0u);
    EXPECT_EQ(thumb->Pixel(50, y), Bgra({255, 0, 0}, 0xFF));
    EXPECT_EQ(thumb->Pixel(79, y), Bgra({255, 0, 0}, 0xFF));
  }
}

TEST(StretchBltTest, AlphaPlaneIsCarriedIntoTheThumbnail) {
  TMemoryImages lib(32);
  TDIB pic(3, 1, 32);
  pic.SetPixel(1, 0, 0xFF0000);
  pic.SetPixel(2, 0, 0x00FF00);
  TDIB alpha(3, 1, 8);
  alpha.SetPixel(1, 0, 128);
  alpha.SetPixel(2, 0, 255);
  lib.BeginUpdate(-1);
  ASSERT_TRUE(lib.Add(pic, 0, 0, 0, &alpha));
  lib.EndUpdate();
  // A non-null alpha graphic shows the record was decoded with its alpha plane.
  ASSERT_NE(AsAlphaGraphic(lib.GetBitmap(0)), nullptr);

  int32_t w = 80, h = 80;
  const std::unique_ptr<TDIB> thumb = lib.StretchBlt(0, w, h);
  ASSERT_NE(thumb, nullptr);
  // The raw 0 pixel stays transparent, while the others take alpha 128 and 255 from the alpha
  // bitmap instead of being fully opaque.
  EXPECT_EQ(thumb->Pixel(0, 0), 0u);
  EXPECT_EQ(thumb->Pixel(1, 0), Bgra({255, 0, 0}, 128));
  EXPECT_EQ(thumb->Pixel(2, 0), Bgra({0, 255, 0}, 255));
}

}  // namespace
}  // namespace ombrelia
