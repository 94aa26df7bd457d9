// WZL libraries: reading files written byte by byte from the layout, and
// writing, converting and trimming through the library.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "core/BitmapOps.h"
#include "core/ByteOrder.h"
#include "formats/BlockCodec.h"
#include "formats/Wil.h"
#include "formats/Wis.h"
#include "formats/Wzl.h"
#include "support/LibraryFixtures.h"
#include "support/TempDir.h"

namespace ombrelia {
namespace {

using test::Bytes;
using test::PaddedRows;
using test::TempDir;
using test::WzlBlock;

std::unique_ptr<TWzl> Open(const std::string& path) {
  auto wzl = std::make_unique<TWzl>(path);
  wzl->Initialize();
  return wzl;
}

// Depth 0 is passed, since a WZL library keeps no depth of its own and BitCount reads 8
// regardless.
std::unique_ptr<TWzl> NewLibrary(const std::string& path) {
  auto wzl = std::make_unique<TWzl>(path);
  EXPECT_TRUE(wzl->CreateFile(0, ""));
  wzl->Initialize();
  return wzl;
}

uint32_t Pattern(int x, int y) { return uint32_t(0x01020301 + x * 5 + y * 11); }

// An uncompressed block whose rows are padded as in a picture, filled from Pattern.
WzlBlock RawBlock(uint8_t code, int bits, int16_t w, int16_t h, int16_t x = 0, int16_t y = 0) {
  WzlBlock b;
  b.code = code;
  b.width = w;
  b.height = h;
  b.x = x;
  b.y = y;
  b.block = PaddedRows(w, h, bits, Pattern);
  return b;
}

// 32 is handled apart, because shifting 1u by 32 is undefined in C++.
uint32_t Masked(uint32_t v, int bits) { return bits == 32 ? v : v & ((1u << bits) - 1); }

TEST(WzlRead, RawBlocksOfEveryDecodableCode) {
  struct Case {
    uint8_t code;
    int bits;
  };
  // Both code 4 and code 5 decode to 16 bits.
  for (const Case c : {Case{3, 8}, Case{4, 16}, Case{5, 16}, Case{6, 24}, Case{7, 32}}) {
    TempDir dir;
    test::WriteWzlFixture(dir.File("a.wzl"), {RawBlock(c.code, c.bits, 7, 3, -2, 9)});
    auto wzl = Open(dir.File("a.wzl"));
    ASSERT_TRUE(wzl->Initialized());
    ASSERT_EQ(wzl->RecordCount(), 1);
    int px = 0, py = 0;
    auto bmp = wzl->Get(0, px, py);
    ASSERT_NE(bmp, nullptr) << int(c.code);
    EXPECT_EQ(bmp->BitCount(), c.bits);
    EXPECT_EQ((TPoint{px, py}), (TPoint{-2, 9}));
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 7; ++x) ASSERT_EQ(bmp->Pixel(x, y), Masked(Pattern(x, y), c.bits));
    EXPECT_EQ(wzl->GetPoint(0), (TPoint{-2, 9}));
    EXPECT_EQ(wzl->BitCount(), 8);  // no library-wide depth
  }
}

TEST(WzlRead, BlanksEmptySlotsAndUndecodableCodes) {
  TempDir dir;
  WzlBlock empty;
  empty.empty = true;
  WzlBlock tiny = RawBlock(5, 16, 2, 2, 4, 4);
  WzlBlock fourBit = RawBlock(2, 8, 8, 2, 1, 1);
  test::WriteWzlFixture(dir.File("a.wzl"), {empty, tiny, fourBit});
  auto wzl = Open(dir.File("a.wzl"));
  ASSERT_EQ(wzl->RecordCount(), 3);
  // An empty slot and a 2 × 2 picture both read as a 1 × 1, 8-bit blank, and px, py are left as
  // they were.
  for (int i : {0, 1}) {
    int px = 7, py = 8;
    auto bmp = wzl->Get(i, px, py);
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(bmp->Width(), 1);
    EXPECT_EQ(bmp->BitCount(), 8);
    EXPECT_EQ((TPoint{px, py}), (TPoint{7, 8}));  // untouched
  }
  EXPECT_EQ(wzl->GetImageInfo(0), nullptr);
  EXPECT_EQ(wzl->GetPoint(0), (TPoint{0, 0}));
  int px = 0, py = 0;
  // Code 2 gives no picture, yet Get has still written the block's offset 1, 1.
  EXPECT_EQ(wzl->Get(2, px, py), nullptr);
  EXPECT_EQ((TPoint{px, py}), (TPoint{1, 1}));
  EXPECT_EQ(wzl->GetBitmap(2), nullptr);
  ASSERT_NE(wzl->GetImageInfo(2), nullptr);
  // The first byte of the image info is the block's code.
  EXPECT_EQ(wzl->GetImageInfo(2)[0], 2);
  // A block with a code that cannot be decoded keeps only its header.
  EXPECT_EQ(wzl->Record(2)->DataSize, 16);
}

TEST(WzlRead, AlphaPlanesAreRecognisedByTheirLength) {
  const int16_t w = 8, h = 3;
  // 8 × 3 at 16 bits is 16 bytes per row, with no padding.
  const Bytes color = PaddedRows(w, h, 16, Pattern);
  // The full plane has one byte per pixel, w × h = 24 bytes; the half plane has h × (w / 2) = 12;
  // 5 bytes match neither length.
  Bytes full;  // bottom row first
  for (int y = h - 1; y >= 0; --y)
    for (int x = 0; x < w; ++x) full.push_back(uint8_t(10 * y + x));
  Bytes half;  // rows from the top, w / 2 bytes each
  for (int y = 0; y < h; ++y)
    for (int i = 0; i < w / 2; ++i) half.push_back(uint8_t(40 * y + 20 * i));
  struct Case {
    Bytes extra;
    std::function<int(int, int)> alpha;  // -1: no alpha plane
  };
  const std::vector<Case> cases = {
      {full, [](int x, int y) { return 10 * y + x; }},
      {half,
       [&](int x, int y) {
         // 4 is w / 2, the bytes in a half-plane row.
         const size_t s = size_t(y) * 4 + size_t(x / 2);
         // An even pixel takes its own byte, while an odd one takes the mean with the next byte;
         // for example, x = 1, y = 0 gives (0 + 20) / 2 = 10.
         if (x % 2 == 0) return int(half[s]);
         // The last byte has no next one, so pixel (7, 2) takes its own byte.
         return s + 1 < half.size() ? (half[s] + half[s + 1]) / 2 : int(half[s]);
       }},
      {Bytes(5, 9), [](int, int) { return -1; }},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    TempDir dir;
    Bytes content = color;
    test::Append(content, cases[i].extra);
    test::WriteWzlFixture(dir.File("a.wzl"), {test::ZlibBlock(5, w, h, content)});
    auto wzl = Open(dir.File("a.wzl"));
    int px, py;
    auto g = wzl->Get(0, px, py);
    ASSERT_NE(g, nullptr);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) ASSERT_EQ(g->Pixel(x, y), Pattern(x, y) & 0xFFFF);
    const TPNGObject* png = AsAlphaGraphic(g.get());
    // An alpha of −1 marks the case with no plane.
    if (cases[i].alpha(0, 0) < 0) {
      EXPECT_EQ(png, nullptr) << i;
      continue;
    }
    ASSERT_NE(png, nullptr) << i;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) EXPECT_EQ(png->Alpha(x, y), cases[i].alpha(x, y)) << i << ": " << x << "," << y;
  }
}

TEST(WzlRead, IndexIsFoundWhateverTheCaseOfItsName) {
  TempDir dir;
  // The data name uses mixed case and the index upper case, yet the index is found, and the
  // library is writable.
  test::WriteWzlFixture(dir.File("Mon.Wzl"), {RawBlock(3, 8, 5, 5)}, ".WZX");
  auto wzl = Open(dir.File("Mon.Wzl"));
  EXPECT_EQ(wzl->RecordCount(), 1);
  EXPECT_TRUE(wzl->IsWritable());
}

TEST(WzlRead, DamagedBlocks) {
  TempDir dir;
  WzlBlock corrupt = test::ZlibBlock(3, 8, 8, Bytes(64, 5));
  // Flipping bytes inside the compressed stream makes inflating it fail.
  corrupt.block[corrupt.block.size() / 2] ^= 0x55;
  corrupt.block[3] ^= 0xFF;
  WzlBlock bomb = test::ZlibBlock(7, 30000, 30000, Bytes(100, 1));  // claims 3.6 GB of pixels
  WzlBlock pastEnd = RawBlock(3, 8, 8, 8);
  // A stored length of 2^30 runs far past the end of the file.
  pastEnd.storedLength = 1 << 30;
  WzlBlock cut = test::ZlibBlock(3, 16, 16, Bytes(256, 3));
  // Cutting 6 bytes ends the compressed stream early, and the stored length is made to match.
  cut.block.resize(cut.block.size() - 6);
  cut.storedLength = int32_t(cut.block.size());
  test::WriteWzlFixture(dir.File("a.wzl"), {corrupt, bomb, cut, pastEnd});
  auto wzl = Open(dir.File("a.wzl"));
  ASSERT_EQ(wzl->RecordCount(), 4);
  int px, py;
  // Broken streams raise EZDecompressionError, while the oversized picture answers null.
  EXPECT_THROW(wzl->Get(0, px, py), EZDecompressionError);
  EXPECT_EQ(wzl->Get(1, px, py), nullptr);
  EXPECT_THROW(wzl->Get(2, px, py), EZDecompressionError);
  EXPECT_EQ(wzl->Record(3)->DataSize, 16);  // the claimed gigabyte is not read
  EXPECT_THROW(wzl->Get(3, px, py), EZDecompressionError);
}

TEST(WzlRead, MissingIndexOpensEmptyAndRefusesEdits) {
  TempDir dir;
  test::WriteWzlFixture(dir.File("a.wzl"), {RawBlock(3, 8, 5, 5)});
  std::filesystem::remove(dir.File("a.wzx"));
  auto wzl = Open(dir.File("a.wzl"));
  EXPECT_TRUE(wzl->Initialized());
  EXPECT_EQ(wzl->RecordCount(), 0);
  EXPECT_EQ(wzl->ImageCount(), 0);
  // With no index, the record count is 0, while the header still says 1.
  EXPECT_EQ(wzl->HeaderImageCount(), 1);
  TDIB p(5, 5, 16);
  wzl->BeginUpdate(-1);
  EXPECT_FALSE(wzl->Add(p, 0, 0, 0, nullptr));
  // Edits are refused, and no index file is created.
  EXPECT_FALSE(wzl->EndUpdate());
  EXPECT_FALSE(std::filesystem::exists(dir.File("a.wzx")));
}

TEST(WzlNew, NewPairHasTheDocumentedBytes) {
  TempDir dir;
  TWzl wzl(dir.File("New.Wzl"));
  ASSERT_TRUE(wzl.CreateFile(16, ""));
  const Bytes data = test::ReadFile(dir.File("New.Wzl"));
  const Bytes index = test::ReadFile(dir.File("New.wzx"));
  // 64 is the header size, and a rewrite puts the first block there.
  ASSERT_EQ(data.size(), 64u);
  ASSERT_EQ(index.size(), 48u);
  EXPECT_EQ(data[19], data[18]);  // the address's last character again
  // Everything after byte 19 of the new header is zero.
  EXPECT_TRUE(std::all_of(data.begin() + 20, data.end(), [](uint8_t b) { return b == 0; }));
  EXPECT_TRUE(std::equal(data.begin(), data.begin() + 44, index.begin()));
  EXPECT_EQ(GetI32(&index[44]), 0);
  wzl.Initialize();
  EXPECT_TRUE(wzl.Initialized());
  EXPECT_EQ(wzl.RecordCount(), 0);
}

struct RoundTripCase {
  int bits;
  bool compress;
  bool alpha;
};

class WzlRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(WzlRoundTrip, ImagesReadBackAtAwkwardWidths) {
  const RoundTripCase c = GetParam();
  TempDir dir;
  auto wzl = NewLibrary(dir.File("a.wzl"));
  const int widths[] = {1, 3, 4, 5, 7, 8, 9, 15, 33};
  std::vector<TDIB> pictures, alphas;
  wzl->BeginUpdate(-1);
  for (int i = 0; i < 9; ++i) {
    TDIB p(widths[i], 6, c.bits);
    TDIB a(widths[i], 6, 8);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < widths[i]; ++x) {
        // OR-ing with 1 keeps every pixel non-zero.
        p.SetPixel(x, y, Masked(Pattern(x, y) * uint32_t(i + 1), c.bits) | 1);
        a.SetPixel(x, y, y < 3 ? 0 : 255);  // whole rows, so the half plane keeps them exactly
      }
    pictures.push_back(p);
    alphas.push_back(a);
    ASSERT_TRUE(wzl->Add(p, i, -i, c.compress ? 1 : 0, c.alpha ? &a : nullptr));
  }
  ASSERT_TRUE(wzl->EndUpdate());
  auto reread = Open(dir.File("a.wzl"));
  ASSERT_EQ(reread->RecordCount(), 9);
  for (int i = 0; i < 9; ++i) {
    int px, py;
    auto g = reread->Get(i, px, py);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ((TPoint{px, py}), (TPoint{i, -i}));
    ASSERT_EQ(g->Width(), widths[i]);
    ASSERT_EQ(g->BitCount(), c.bits);
    // Only g's pixel bytes are compared, taking the same count from the source.
    EXPECT_EQ(std::vector<uint8_t>(g->Bits(), g->Bits() + g->BitsSize()),
              std::vector<uint8_t>(pictures[size_t(i)].Bits(), pictures[size_t(i)].Bits() + g->BitsSize()));
    const TPNGObject* png = AsAlphaGraphic(g.get());
    // A plane comes back exactly when one was given to Add.
    ASSERT_EQ(png != nullptr, c.alpha) << "width " << widths[i];
    if (c.alpha) {
      auto alpha = AlphaBitmapOf(*g);
      for (int y = 0; y < 6; ++y)
        for (int x = 0; x < widths[i]; ++x) {
          // Odd widths get a full-resolution plane and read back exactly. At
          // an even width the last (odd) pixel of a row takes the mean with
          // the next row's first byte, so it blends across the step at row 2.
          if (x == widths[i] - 1 && widths[i] % 2 == 0 && y == 2) continue;
          ASSERT_EQ(alpha->Pixel(x, y), alphas[size_t(i)].Pixel(x, y)) << widths[i] << ": " << x << "," << y;
        }
    }
    if (c.alpha) {
      EXPECT_TRUE(reread->Record(i)->boCompression);  // a plane is always compressed
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, WzlRoundTrip,
                         testing::Values(RoundTripCase{8, false, false}, RoundTripCase{16, true, false},
                                         RoundTripCase{24, false, true}, RoundTripCase{32, true, true},
                                         RoundTripCase{16, false, true}));

TEST(WzlWrite, EncodingRules) {
  TempDir dir;
  auto wzl = NewLibrary(dir.File("a.wzl"));
  std::mt19937 random(7);
  TDIB noise(64, 64, 24);
  // Random bytes leave the compressor nothing to gain.
  for (size_t i = 0; i < noise.BitsSize(); ++i) noise.Bits()[i] = uint8_t(random());
  TDIB tiny(2, 2, 16), thin(1, 5, 16);
  thin.Fill(0x1234);
  wzl->BeginUpdate(-1);
  ASSERT_TRUE(wzl->Add(noise, 0, 0, 1, nullptr));
  ASSERT_TRUE(wzl->Add(tiny, 0, 0, 0, nullptr));
  ASSERT_TRUE(wzl->Add(thin, 3, 3, 0, nullptr));
  ASSERT_TRUE(wzl->EndUpdate());

  // Compression was asked for, but the block is stored raw because it would not shrink; the info
  // field at 12 is then 0.
  EXPECT_FALSE(wzl->Record(0)->boCompression);  // noise does not shrink: stored raw
  EXPECT_EQ(GetI32(wzl->GetImageInfo(0) + 12), 0);
  // 16 header bytes plus 64 × 64 × 3 pixel bytes.
  EXPECT_EQ(wzl->Record(0)->DataSize, 16 + 64 * 64 * 3);
  EXPECT_EQ(wzl->GetImageInfo(1), nullptr);  // 4 pixels: an empty slot
  int px, py;
  auto back = wzl->Get(2, px, py);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Width(), 1);
  EXPECT_EQ(back->Height(), 5);
  // 1 pixel at 16 bits pads to a 4-byte row, so this block is 16 + 4 × 5 = 36 bytes.
  EXPECT_EQ(back->Pixel(0, 4), 0x1234u);

  // Empty slots get the entry 0 and no block; the following blocks move up.
  const Bytes index = test::ReadFile(dir.File("a.wzx"));
  ASSERT_EQ(index.size(), 48u + 12);
  // The first block begins at 64, right after the header.
  EXPECT_EQ(GetI32(&index[48]), 64);
  EXPECT_EQ(GetI32(&index[52]), 0);
  // Block 2 follows block 0 directly: 64 + 16 + 12288 = 12368.
  EXPECT_EQ(GetI32(&index[56]), 64 + 16 + 64 * 64 * 3);
  // The file ends after block 2's 16 header bytes and its 20 pixel bytes.
  EXPECT_EQ(std::filesystem::file_size(dir.File("a.wzl")), size_t(64 + 16 + 64 * 64 * 3 + 16 + 4 * 5));
}

TEST(WzlWrite, RewriteCarriesHeaderFieldsAndTitleTail) {
  TempDir dir;
  test::WriteWzlFixture(dir.File("a.wzl"), {RawBlock(3, 8, 5, 5), RawBlock(6, 24, 4, 4)});
  const Bytes before = test::ReadFile(dir.File("a.wzl"));
  auto wzl = Open(dir.File("a.wzl"));
  // Delete outside an update rewrites the files at once.
  ASSERT_TRUE(wzl->Delete(0, 0));
  const Bytes after = test::ReadFile(dir.File("a.wzl"));
  // Bytes 19 to 43 of the title come through the rewrite unchanged.
  EXPECT_TRUE(std::equal(before.begin() + 19, before.begin() + 44, after.begin() + 19));
  EXPECT_EQ(GetI32(&after[44]), 1);
  // The four header fields from 48 to 63 are carried over as read.
  for (int field = 48; field < 64; field += 4) EXPECT_EQ(GetI32(&after[size_t(field)]), GetI32(&before[size_t(field)]));
  auto reread = Open(dir.File("a.wzl"));
  int px, py;
  auto bmp = reread->Get(0, px, py);
  ASSERT_NE(bmp, nullptr);
  // The image left is the 24-bit one that was second.
  EXPECT_EQ(bmp->BitCount(), 24);
}

TEST(WzlWrite, SetPointWritesTheHeaderAtOnce) {
  TempDir dir;
  test::WriteWzlFixture(dir.File("a.wzl"), {RawBlock(3, 8, 5, 5), RawBlock(3, 8, 6, 6)});
  const Bytes before = test::ReadFile(dir.File("a.wzl"));
  auto wzl = Open(dir.File("a.wzl"));
  wzl->SetPoint(1, {-3, 700});
  Bytes after = test::ReadFile(dir.File("a.wzl"));
  // The first block is 16 header bytes plus 5 rows of 5 one-byte pixels padded to 8.
  const size_t header = 64 + 16 + 8 * 5;  // after the first 5 x 5 block
  EXPECT_EQ(GetI16(&after[header + 8]), -3);
  EXPECT_EQ(GetI16(&after[header + 10]), 700);
  // Putting back the two 16-bit offsets at header + 8 shows that nothing else changed.
  std::copy(before.begin() + long(header) + 8, before.begin() + long(header) + 12, after.begin() + long(header) + 8);
  EXPECT_EQ(after, before);
}

TEST(WzlConvert, WilImagesKeepPixelsOffsetsAndNumbers) {
  TempDir dir;
  test::WilFixture f;
  // A 16-bit source, so converted pixels can be compared byte for byte.
  f.colorCount = 65536;
  f.images = {test::WilImage{5, 3, 7, -7, PaddedRows(5, 3, 16, Pattern)}, test::WilImage{2, 2, 0, 0, {}},
              test::WilImage{9, 9, 1, 2, PaddedRows(9, 9, 16, [](int, int) { return 0x0841u; })}};
  WriteWilFixture(dir.File("src.wil"), f);
  TWil wil(dir.File("src.wil"));
  wil.Initialize();
  test::WriteWisFixture(dir.File("src.wis"), {{false, 4, 1, 0, 0, {1, 2, 3, 4}}});
  TWis wis(dir.File("src.wis"));
  wis.Initialize();

  for (uint8_t compress : {0, 1}) {
    auto wzl = NewLibrary(dir.File("out.wzl"));
    wzl->BeginUpdate(-1);
    for (int i = 0; i < wil.RecordCount(); ++i) wzl->Convert(wil.Record(i), wil, compress);
    // The WIS image is converted with a null record and ends up as entry 3.
    wzl->Convert(nullptr, wis, compress);
    ASSERT_TRUE(wzl->EndUpdate());
    auto out = Open(dir.File("out.wzl"));
    ASSERT_EQ(out->RecordCount(), 4);
    for (int i : {0, 2}) {
      int ax = 0, ay = 0, bx = 0, by = 0;
      auto a = wil.Get(i, ax, ay);
      auto b = out->Get(i, bx, by);
      ASSERT_NE(b, nullptr);
      EXPECT_EQ((TPoint{ax, ay}), (TPoint{bx, by}));
      EXPECT_EQ(b->BitCount(), 16);
      EXPECT_EQ(std::vector<uint8_t>(a->Bits(), a->Bits() + a->BitsSize()),
                std::vector<uint8_t>(b->Bits(), b->Bits() + b->BitsSize()));
    }
    // The blank WIL image and the converted WIS image both read back with no image info.
    EXPECT_EQ(out->GetImageInfo(1), nullptr);
    EXPECT_EQ(out->GetImageInfo(3), nullptr);
    // The flat 0x0841 picture shrinks, so its compression flag follows the compress argument.
    EXPECT_EQ(out->Record(2)->boCompression, compress == 1);  // a flat picture shrinks
  }
}

TEST(WzlTrim, AlphaPlaneDecidesWhatIsVisible) {
  // Colour everywhere: only the (full-resolution) alpha plane tells which
  // pixels show; they start at row 5 and column 7.
  const int16_t w = 20, h = 20;
  Bytes content = PaddedRows(w, h, 16, [](int, int) { return 0xFFFFu; });
  // The plane is written bottom row first; alpha 255 covers rows 5 to 11 and columns 7 to 13.
  for (int y = h - 1; y >= 0; --y)
    for (int x = 0; x < w; ++x) content.push_back((y >= 5 && y < 12 && x >= 7 && x < 14) ? 255 : 0);
  WzlBlock block = test::ZlibBlock(5, w, h, content);
  block.x = 10;
  block.y = 10;
  TempDir dir;
  test::WriteWzlFixture(dir.File("a.wzl"), {block});
  auto wzl = Open(dir.File("a.wzl"));
  wzl->BeginUpdate(-1);
  ASSERT_TRUE(wzl->AutoChange(0));
  ASSERT_TRUE(wzl->EndUpdate());
  // One border pixel is kept, so the offset moves by 7 − 1 and 5 − 1: 10 + 6 = 16 and 10 + 4 = 14.
  EXPECT_EQ(wzl->GetPoint(0), (TPoint{16, 14}));
  int px, py;
  auto g = wzl->Get(0, px, py);
  ASSERT_NE(g, nullptr);
  auto a = AlphaBitmapOf(*g);
  ASSERT_NE(a, nullptr);  // the trimmed image keeps its plane
  // The 7 × 7 visible square plus a one-pixel border on each side gives 9 × 9.
  EXPECT_EQ(g->Height(), 9);
  EXPECT_EQ(g->Width(), 9);
  for (int x = 0; x < g->Width(); ++x) EXPECT_EQ(a->Pixel(x, 0), 0u);  // one transparent row above
  EXPECT_EQ(a->Pixel(0, 4), 0u);                                         // one transparent column left
  // (2, 4) in the trimmed picture is (8, 8) in the source, which is inside the visible square.
  EXPECT_EQ(a->Pixel(2, 4), 255u);
}

}  // namespace
}  // namespace ombrelia
