// Writing packages: new files, rewrites in both layouts, conversion from
// other libraries, trimming and password changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "core/BitmapOps.h"
#include "core/ByteOrder.h"
#include "formats/Quilbrent.h"
#include "formats/Wil.h"
#include "formats/Wzl.h"
#include "support/LibraryFixtures.h"
#include "support/PackageFixtures.h"
#include "support/TempDir.h"

namespace ombrelia {
namespace {

using test::Bytes;
using test::TempDir;

// Same order as the reading tests: password, CheckPassword, then Initialize only on success.
std::unique_ptr<TQuilbrent> OpenPackage(const std::string& path, const std::string& password = "secret") {
  auto pak = std::make_unique<TQuilbrent>(path);
  pak->InputPassWord(password);
  if (pak->CheckPassword()) pak->Initialize();
  return pak;
}

// CreateFile writes an empty package with the given depth and password, then the file is reopened
// through OpenPackage; EXPECT is used since gtest's ASSERT macros only work in functions returning
// void.
std::unique_ptr<TQuilbrent> NewPackage(const std::string& path, int bitCount, const std::string& password = "secret") {
  TQuilbrent maker(path);
  EXPECT_TRUE(maker.CreateFile(uint8_t(bitCount), password));
  auto pak = OpenPackage(path, password);
  EXPECT_TRUE(pak->Initialized());
  return pak;
}

// An older-layout package of version 0 (only other writers make these).
std::unique_ptr<TQuilbrent> OlderPackage(const std::string& path, int bitCount, const std::string& signature = "D3DM2") {
  // Built from a fixture with no images at the given depth and opened with the default password,
  // so the tests below write its first images.
  test::PakFixture f;
  f.signature = signature;
  f.newerLayout = false;
  f.bitCount = uint16_t(bitCount);
  test::WritePakFixture(path, f);
  return OpenPackage(path);
}

// Each pixel mixes the seed with x * 31 + y * 17; the | 1 keeps the low bit set, so every pixel is
// non-zero at any depth and stays apart from the zero-filled columns and trimmed borders checked
// below.
TDIB Picture(int w, int h, int bitCount, uint32_t seed) {
  TDIB bmp(w, h, bitCount);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) bmp.SetPixel(x, y, (seed * 2654435761u + uint32_t(x * 31 + y * 17)) | 1);
  return bmp;
}

// Copies the raw buffer, row padding included, so comparisons also cover padding bytes.
Bytes Buffer(const TDIB& bmp) { return Bytes(bmp.Bits(), bmp.Bits() + bmp.BitsSize()); }

Bytes DecipheredHeader(const Bytes& file, uint8_t version) {
  // The 256-byte header follows the signature area, which is 5 bytes for version 0, 10 for version
  // 1 and 13 for version 2.
  const size_t at = version == 0 ? 5 : version == 1 ? 10 : 13;
  Bytes header(file.begin() + long(at), file.begin() + long(at) + 256);
  DecipherHeader(header, version, TPackageSecrets{});
  return header;
}

TEST(PakNew, NewPackageIsVersionTwoWithoutKeyMaterial) {
  TempDir dir;
  TQuilbrent maker(dir.File("New.Pak"));
  ASSERT_TRUE(maker.CreateFile(16, "secret"));
  const Bytes file = test::ReadFile(dir.File("New.Pak"));
  // 269 = 13 signature bytes + 256 header bytes; a new package holds no images and no index.
  ASSERT_EQ(file.size(), 269u);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 13), (Bytes{10, 'Q', 'U', 'I', 'L', 'B', 'R', 'E', 'N', 'T', '2', 0, 0}));
  const Bytes header = DecipheredHeader(file, 2);
  // The value at 42 and the index position at 54 both equal 269 and the count at 46 is 0. Byte 50
  // is version 2, the depth at 58 is 16, and the check-code length at 68 is 10, the size of the
  // third default check text.
  EXPECT_EQ(GetU32(&header[42]), 269u);
  EXPECT_EQ(GetU32(&header[46]), 0u);
  EXPECT_EQ(header[50], 2);
  EXPECT_EQ(GetU32(&header[54]), 269u);
  EXPECT_EQ(GetU16(&header[58]), 16);
  EXPECT_EQ(header[68], 10);
  EXPECT_TRUE(std::all_of(header.begin() + 108, header.end(), [](uint8_t b) { return b == 0; }));
  double date;
  uint64_t bits = 0;
  // Bytes 60-67 are put back together little-endian into a double holding the date.
  for (int i = 0; i < 8; ++i) bits |= uint64_t(header[60 + size_t(i)]) << (8 * i);
  std::memcpy(&date, &bits, 8);
  EXPECT_GT(date, 45000.0);  // days since 1899: some time after 2023

  auto pak = OpenPackage(dir.File("New.Pak"));
  EXPECT_TRUE(pak->Initialized());
  EXPECT_EQ(pak->RecordCount(), 0);
  EXPECT_EQ(pak->BitCount(), 16);
  // A new package must refuse any other password.
  EXPECT_FALSE(OpenPackage(dir.File("New.Pak"), "other")->Initialized());
}

TEST(PakWrite, NewerLayoutPositionsOfThreeImagesWithAnEmptySlot) {
  TempDir dir;
  auto pak = NewPackage(dir.File("a.pak"), 8);
  TDIB first = Picture(5, 3, 8, 1), tiny(2, 2, 8), third = Picture(7, 2, 24, 3);
  pak->BeginUpdate(-1);
  ASSERT_TRUE(pak->Add(first, 1, 2, 0, nullptr));
  ASSERT_TRUE(pak->Add(tiny, 0, 0, 0, nullptr));  // at most 4 pixels: an empty slot
  ASSERT_TRUE(pak->Add(third, 3, 4, 0, nullptr));
  ASSERT_TRUE(pak->EndUpdate());

  const Bytes file = test::ReadFile(dir.File("a.pak"));
  // The index follows the header at 269, with one 4-byte offset per image, enciphered under the
  // password key.
  Bytes index(file.begin() + 269, file.begin() + 281);
  DecipherBytes(index.data(), index.data(), index.size(), PasswordKey("secret", TPackageSecrets{}));
  // The first image is a 16-byte image header plus three rows of 5 pixels padded to 8 bytes, 16 +
  // 24 = 40, so the third image starts at 281 + 40 = 321. Its 7 pixels at 3 bytes are 21, padded
  // to 24, times 2 rows, so the file ends at 321 + 16 + 48 = 385.
  const int32_t firstSize = 16 + 8 * 3;
  EXPECT_EQ(GetI32(&index[0]), 281);
  // The 2 by 2 picture has only 4 pixels, so it leaves an empty slot with offset 0 and no block.
  EXPECT_EQ(GetI32(&index[4]), 0);
  EXPECT_EQ(GetI32(&index[8]), 281 + firstSize);
  EXPECT_EQ(int64_t(file.size()), 281 + firstSize + 16 + 24 * 2);
  const Bytes header = DecipheredHeader(file, 2);
  EXPECT_EQ(GetU32(&header[46]), 3u);
  EXPECT_TRUE(std::all_of(header.begin() + 108, header.end(), [](uint8_t b) { return b == 0; }));

  auto reread = OpenPackage(dir.File("a.pak"));
  int px, py;
  auto kept = reread->Get(2, px, py);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->BitCount(), 24);  // each image keeps its depth in the newer layout
  EXPECT_EQ(Buffer(*kept), Buffer(third));
  EXPECT_EQ((TPoint{px, py}), (TPoint{3, 4}));
}

TEST(PakWrite, OlderLayoutPositionsOfThreeImagesWithAnEmptySlot) {
  TempDir dir;
  auto pak = OlderPackage(dir.File("a.pak"), 8);
  TDIB first = Picture(4, 3, 8, 1), tiny(1, 1, 8), third = Picture(8, 2, 8, 3);
  pak->BeginUpdate(-1);
  ASSERT_TRUE(pak->Add(first, 1, 2, 0, nullptr));
  ASSERT_TRUE(pak->Add(tiny, 0, 0, 0, nullptr));
  ASSERT_TRUE(pak->Add(third, 3, 4, 1, nullptr));
  ASSERT_TRUE(pak->EndUpdate());

  // In the older layout blocks start at 262 and the index comes after them: 8 bytes per image,
  // holding the offset and the block size without its 12-byte header. The file runs one byte past
  // the end of the index.
  const Bytes file = test::ReadFile(dir.File("a.pak"));
  const int32_t firstSize = 12 + 12;
  const int32_t thirdSize = pak->Record(2)->DataSize;
  const size_t indexAt = size_t(262 + firstSize + thirdSize);
  ASSERT_EQ(file.size(), indexAt + 24 + 1);
  Bytes index(file.begin() + long(indexAt), file.begin() + long(indexAt) + 24);
  DecipherBytes(index.data(), index.data(), index.size(), PasswordKey("secret", TPackageSecrets{}));
  EXPECT_EQ(GetI32(&index[0]), 262);
  // The 4 by 3 picture at 8 bits has 12 pixel bytes after its 12-byte header, so the next block
  // starts at 262 + 24 = 286; the tiny picture gets offset 0 and size 0, and the third starts at
  // 286.
  EXPECT_EQ(GetI32(&index[4]), 12);
  EXPECT_EQ(GetI32(&index[8]), 0);
  EXPECT_EQ(GetI32(&index[12]), 0);
  EXPECT_EQ(GetI32(&index[16]), 262 + firstSize);
  EXPECT_EQ(GetI32(&index[20]), thirdSize - 12);
  // The header at 54 records where the index begins.
  EXPECT_EQ(GetU32(&DecipheredHeader(file, 0)[54]), indexAt);

  auto reread = OpenPackage(dir.File("a.pak"));
  ASSERT_EQ(reread->RecordCount(), 3);
  int px, py;
  EXPECT_EQ(Buffer(*reread->Get(0, px, py)), Buffer(first));
  EXPECT_EQ(Buffer(*reread->Get(2, px, py)), Buffer(third));
}

class PakRoundTrip : public testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(PakRoundTrip, NewerLayoutAtEveryDepthWithAndWithoutAlpha) {
  const auto [bits, mode] = GetParam();  // mode: 0 raw, 1 compressed, 2 compressed with alpha
  TempDir dir;
  auto pak = NewPackage(dir.File("a.pak"), 8);
  // These widths give a mix of rows that need padding and rows that do not, at every depth.
  const int widths[] = {3, 5, 8, 9, 33};
  std::vector<TDIB> pictures, alphas;
  pak->BeginUpdate(-1);
  for (int i = 0; i < 5; ++i) {
    pictures.push_back(Picture(widths[i], 4, bits, uint32_t(i + 1)));
    alphas.push_back(Picture(widths[i], 4, 8, uint32_t(i + 7)));
    // Add is handed a copy, so pictures[i] stays untouched for the comparison after rereading.
    TDIB copy = pictures.back();
    ASSERT_TRUE(pak->Add(copy, i, -i, mode > 0 ? 1 : 0, mode == 2 ? &alphas.back() : nullptr));
  }
  ASSERT_TRUE(pak->EndUpdate());
  auto reread = OpenPackage(dir.File("a.pak"));
  for (int i = 0; i < 5; ++i) {
    int px, py;
    auto g = reread->Get(i, px, py);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(Buffer(*g), Buffer(pictures[size_t(i)]));
    EXPECT_EQ((TPoint{px, py}), (TPoint{i, -i}));
    auto alpha = AlphaBitmapOf(*g);
    // An alpha bitmap must come back exactly when one was added (mode 2), and match it byte for
    // byte.
    ASSERT_EQ(alpha != nullptr, mode == 2);
    if (alpha) {
      EXPECT_EQ(Buffer(*alpha), Buffer(alphas[size_t(i)]));
    }
  }
}

// 4 depths times 3 modes make 12 runs.
INSTANTIATE_TEST_SUITE_P(Depths, PakRoundTrip,
                         testing::Combine(testing::Values(8, 16, 24, 32), testing::Values(0, 1, 2)));

TEST(PakWrite, OlderLayoutKeepsEveryPixelOfPaddedRows) {
  // The older layout stores width * height * p bytes of the padded buffer;
  // pictures whose rows carry padding are widened with transparent columns
  // so that their top rows are not cut.
  for (int bits : {8, 16, 24, 32}) {
    for (uint8_t blockType : {0, 1, 2}) {
      TempDir dir;
      auto pak = OlderPackage(dir.File("a.pak"), bits);
      TDIB picture = Picture(5, 3, bits, 9);
      const TDIB original = picture;
      pak->BeginUpdate(-1);
      ASSERT_TRUE(pak->Add(picture, 10, 20, blockType, nullptr));
      ASSERT_TRUE(pak->EndUpdate());
      auto reread = OpenPackage(dir.File("a.pak"));
      int px, py;
      auto back = reread->Get(0, px, py);
      ASSERT_NE(back, nullptr);
      EXPECT_EQ((TPoint{px, py}), (TPoint{10, 20}));
      ASSERT_GE(back->Width(), 5);
      for (int y = 0; y < 3; ++y) {
        // The first 5 columns must match the picture and any added columns must be 0, for each
        // depth and for block types 0, 1 and 2.
        for (int x = 0; x < 5; ++x) ASSERT_EQ(back->Pixel(x, y), original.Pixel(x, y)) << bits << " " << x << "," << y;
        for (int x = 5; x < back->Width(); ++x) ASSERT_EQ(back->Pixel(x, y), 0u);
      }
    }
  }
}

TEST(PakWrite, EncodingRules) {
  TempDir dir;
  auto pak = NewPackage(dir.File("a.pak"), 8);
  std::mt19937 random(3);
  TDIB noise(64, 64, 24);
  for (size_t i = 0; i < noise.BitsSize(); ++i) noise.Bits()[i] = uint8_t(random());
  TDIB thin(5, 1, 16);
  thin.Fill(0x0841);
  pak->BeginUpdate(-1);
  ASSERT_TRUE(pak->Add(noise, 0, 0, 1, nullptr));
  ASSERT_TRUE(pak->Add(thin, 0, 0, 0, nullptr));
  ASSERT_TRUE(pak->EndUpdate());
  const auto info = pak->GetImageInfo(0);
  ASSERT_TRUE(info);
  // Image info byte 0 is 6 here, the size at 12 is 0 and boCompression is false: random noise does
  // not shrink under compression, so it is stored raw despite the request.
  EXPECT_EQ((*info)[0], 6);
  EXPECT_EQ(GetI32(info->data() + 12), 0);  // noise does not shrink: stored raw
  EXPECT_FALSE(pak->Record(0)->boCompression);
  // The 5 by 1 16-bit picture has more than 4 pixels, so it gets a record with info instead of an
  // empty slot.
  EXPECT_TRUE(pak->GetImageInfo(1));

  // In the older layout a picture is brought to the package's depth.
  auto older = OlderPackage(dir.File("b.pak"), 8);
  TDIB truecolor(4, 4, 24);
  truecolor.Fill(0x0000FF);
  older->BeginUpdate(-1);
  ASSERT_TRUE(older->Add(truecolor, 0, 0, 0, nullptr));
  ASSERT_TRUE(older->EndUpdate());
  int px, py;
  auto blue = OpenPackage(dir.File("b.pak"))->Get(0, px, py);
  // The older package is 8-bit, so the 24-bit picture comes back at 8 bits and its blue fill must
  // survive as the colour read back.
  EXPECT_EQ(blue->BitCount(), 8);
  EXPECT_EQ(blue->Color(0, 0), (TRGB{0, 0, 0xFF}));
}

TEST(PakWrite, OlderLayoutInVersionOneStartsAfterItsHeaderArea) {
  TempDir dir;
  test::PakFixture f;
  f.signature = "QUILBRENT";
  f.newerLayout = false;
  test::WritePakFixture(dir.File("a.pak"), f);
  auto pak = OpenPackage(dir.File("a.pak"));
  ASSERT_TRUE(pak->Initialized());
  TDIB p = Picture(4, 4, 8, 1);
  pak->BeginUpdate(-1);
  ASSERT_TRUE(pak->Add(p, 0, 0, 0, nullptr));
  ASSERT_TRUE(pak->EndUpdate());
  // Version 1 has 10 signature bytes before its 256-byte header, so the first block starts at 266.
  EXPECT_EQ(pak->Record(0)->OffSet, 266);
  auto reread = OpenPackage(dir.File("a.pak"));
  ASSERT_EQ(reread->RecordCount(), 1);
  int px, py;
  EXPECT_EQ(Buffer(*reread->Get(0, px, py)), Buffer(p));
}

TEST(PakWrite, RewriteOfAQuilbrentSignedFileKeepsItAPackage) {
  TempDir dir;
  auto pak = OlderPackage(dir.File("a.pak"), 16, "Quilbrent");
  ASSERT_TRUE(pak->Initialized());
  TDIB p = Picture(4, 4, 16, 1);
  pak->BeginUpdate(-1);
  ASSERT_TRUE(pak->Add(p, 0, 0, 0, nullptr));
  ASSERT_TRUE(pak->EndUpdate());
  const Bytes file = test::ReadFile(dir.File("a.pak"));
  // The rewrite writes the D3DM2 signature in place of Quilbrent, and the result must still open
  // with one record.
  EXPECT_EQ(std::string(file.begin(), file.begin() + 5), "D3DM2");
  EXPECT_EQ(OpenPackage(dir.File("a.pak"))->RecordCount(), 1);
}

TEST(PakConvert, WilAndWzlImagesBecomePackageImages) {
  TempDir dir;
  test::WilFixture wf;
  wf.colorCount = 65536;
  // Two images: a 16-bit 5 by 3 image at (7, -7) and a 2 by 2 one without pixels.
  wf.images = {test::WilImage{5, 3, 7, -7, test::PaddedRows(5, 3, 16, [](int x, int y) { return uint32_t(1 + x + y); })},
               test::WilImage{2, 2, 0, 0, {}}};
  WriteWilFixture(dir.File("src.wil"), wf);
  TWil wil(dir.File("src.wil"));
  wil.Initialize();

  Bytes content = test::PaddedRows(8, 2, 24, [](int x, int) { return uint32_t(0x102030 + x); });
  // 8 by 2 pixels give 16 alpha bytes, one per pixel, appended after the colour rows.
  for (int i = 0; i < 16; ++i) content.push_back(uint8_t(i * 16));  // a full-resolution alpha plane
  test::WzlBlock withAlpha = test::ZlibBlock(6, 8, 2, content);
  withAlpha.x = 4;
  test::WriteWzlFixture(dir.File("src.wzl"), {withAlpha});
  TWzl wzl(dir.File("src.wzl"));
  wzl.Initialize();

  for (uint8_t compress : {0, 1}) {
    auto pak = NewPackage(dir.File("out.pak"), 8);
    pak->BeginUpdate(-1);
    // Each source record is converted with compress 0 and then 1. The empty source image keeps
    // slot 1 empty, so later numbers do not shift, and the converted images keep their pixels,
    // alpha and position.
    pak->Convert(wil.Record(0), wil, compress);
    pak->Convert(wil.Record(1), wil, compress);
    pak->Convert(wzl.Record(0), wzl, compress);
    ASSERT_TRUE(pak->EndUpdate());
    auto out = OpenPackage(dir.File("out.pak"));
    ASSERT_EQ(out->RecordCount(), 3);
    int ax, ay, bx, by;
    auto a = wil.Get(0, ax, ay);
    auto b = out->Get(0, bx, by);
    EXPECT_EQ(Buffer(*a), Buffer(*b));
    EXPECT_EQ((TPoint{bx, by}), (TPoint{7, -7}));
    EXPECT_FALSE(out->GetImageInfo(1));  // numbering kept with an empty slot
    auto source = wzl.Get(0, ax, ay);
    auto converted = out->Get(2, bx, by);
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(Buffer(*converted), Buffer(*source));
    EXPECT_EQ(Buffer(*AlphaBitmapOf(*converted)), Buffer(*AlphaBitmapOf(*source)));
    EXPECT_EQ((TPoint{bx, by}), (TPoint{4, 0}));
  }
}

TEST(PakTrim, RemovesEmptyBordersAndMovesTheOffset) {
  TempDir dir;
  auto pak = NewPackage(dir.File("a.pak"), 8);
  TDIB block(20, 20, 16);
  // Only pixels from x 6 to 11 and y 5 to 9 are set; the rest stays 0.
  for (int y = 5; y <= 9; ++y)
    for (int x = 6; x <= 11; ++x) block.SetPixel(x, y, uint32_t(0x100 + x + y));
  TDIB small(4, 4, 8);
  small.SetPixel(1, 1, 3);
  pak->BeginUpdate(-1);
  ASSERT_TRUE(pak->Add(block, 0, 0, 1, nullptr));
  ASSERT_TRUE(pak->Add(small, 0, 0, 0, nullptr));
  // AutoChange trims record 0 and returns true, while it returns false for the 4 by 4 picture.
  EXPECT_TRUE(pak->AutoChange(0));
  EXPECT_FALSE(pak->AutoChange(1));
  ASSERT_TRUE(pak->EndUpdate());
  // The trim keeps one empty row and column on each side: columns 5 to 12 and rows 4 to 10. That
  // gives width 8, height 7 and an offset moved to (5, 4), with pixel (x, y) of the original now
  // at (x - 5, y - 4).
  EXPECT_EQ(pak->GetPoint(0), (TPoint{5, 4}));
  int px, py;
  auto trimmed = pak->Get(0, px, py);
  ASSERT_NE(trimmed, nullptr);
  EXPECT_EQ(trimmed->Width(), 8);
  EXPECT_EQ(trimmed->Height(), 7);
  for (int y = 5; y <= 9; ++y)
    for (int x = 6; x <= 11; ++x) EXPECT_EQ(trimmed->Pixel(x - 5, y - 4), block.Pixel(x, y));
}

TEST(PakPassword, ChangeKeepsBlocksAndMakesABackup) {
  TempDir dir;
  auto pak = NewPackage(dir.File("a.pak"), 8, "old");
  TDIB p = Picture(9, 9, 16, 4);
  pak->BeginUpdate(-1);
  ASSERT_TRUE(pak->Add(p, 1, 1, 1, nullptr));
  ASSERT_TRUE(pak->Add(p, 2, 2, 0, nullptr));
  ASSERT_TRUE(pak->EndUpdate());
  const Bytes before = test::ReadFile(dir.File("a.pak"));
  int reads = 0;
  // FOnRead fires once per image read during the change, so 2 for the two images.
  pak->FOnRead = [&](TGameImages&) { ++reads; };
  ASSERT_TRUE(pak->ChangePassword("new", true));
  EXPECT_EQ(reads, 2);
  // The backup at a.pak.bak holds the old file exactly, and the new file has the same length.
  EXPECT_EQ(test::ReadFile(dir.File("a.pak.bak")), before);
  const Bytes after = test::ReadFile(dir.File("a.pak"));
  ASSERT_EQ(after.size(), before.size());
  for (int i = 0; i < 2; ++i) {
    const TImageData* r = pak->Record(i);
    // The pixel data past each 16-byte image header must be byte for byte the same after the
    // change.
    EXPECT_TRUE(std::equal(before.begin() + r->OffSet + 16, before.begin() + r->OffSet + r->DataSize,
                           after.begin() + r->OffSet + 16));
  }
  EXPECT_FALSE(OpenPackage(dir.File("a.pak"), "old")->Initialized());
  auto reopened = OpenPackage(dir.File("a.pak"), "new");
  ASSERT_TRUE(reopened->Initialized());
  int px, py;
  EXPECT_EQ(Buffer(*reopened->Get(1, px, py)), Buffer(p));
  EXPECT_EQ((TPoint{px, py}), (TPoint{2, 2}));

  // An empty new password, here without a backup, makes the default torvelink the password.
  ASSERT_TRUE(reopened->ChangePassword("", false));
  EXPECT_TRUE(OpenPackage(dir.File("a.pak"), "torvelink")->Initialized());
}

TEST(PakPassword, ChangeWithoutABackupPlaceChangesNothing) {
  TempDir dir;
  auto pak = NewPackage(dir.File("a.pak"), 8, "old");
  // A folder at the backup path makes writing the backup impossible.
  std::filesystem::create_directory(dir.File("a.pak.bak"));  // the backup cannot be written
  const Bytes before = test::ReadFile(dir.File("a.pak"));
  // ChangePassword then returns false, leaves the file as it was, and the old password still opens
  // it.
  EXPECT_FALSE(pak->ChangePassword("new", true));
  EXPECT_EQ(test::ReadFile(dir.File("a.pak")), before);
  EXPECT_TRUE(OpenPackage(dir.File("a.pak"), "old")->Initialized());
}

}  // namespace
}  // namespace ombrelia
