// Reading password-protected packages written byte by byte from the layout.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/BitmapOps.h"
#include "core/ByteOrder.h"
#include "formats/BlockCodec.h"
#include "formats/Quilbrent.h"
#include "support/LibraryFixtures.h"
#include "support/PackageFixtures.h"
#include "support/TempDir.h"

namespace ombrelia {
namespace {

using test::Bytes;
using test::PakFixture;
using test::PakImage;
using test::TempDir;

// Follows the order the class needs: password first, then CheckPassword, and Initialize only if it
// passed; a refused password leaves the object uninitialised, which tests read through
// Initialized().
std::unique_ptr<TQuilbrent> OpenPackage(const std::string& path, const std::string& password = "secret") {
  auto pak = std::make_unique<TQuilbrent>(path);
  pak->InputPassWord(password);
  if (pak->CheckPassword()) pak->Initialize();
  return pak;
}

// Adds x * 3 + y * 40 to a fixed base, so the pixels of these small images differ; pixel (2, 1) is
// 0x00302010 + 6 + 40 = 0x0030203E, and 8-bit reads see only its low byte 0x3E.
uint32_t Pattern(int x, int y) { return uint32_t(0x00302010 + x * 3 + y * 40); }

// A newer-layout image with the given code byte and the whole padded row buffer as its block.
PakImage NewerRaw(uint8_t code, int bits, int16_t w, int16_t h, int16_t x = 0, int16_t y = 0) {
  PakImage image;
  image.code = code;
  image.width = w;
  image.height = h;
  image.x = x;
  image.y = y;
  image.block = test::PaddedRows(w, h, bits, Pattern);
  return image;
}

// The first w * h * p bytes of the padded buffer: what the older layout keeps.
PakImage OlderStored(int bits, int16_t w, int16_t h, int16_t x = 0, int16_t y = 0) {
  PakImage image;
  image.width = w;
  image.height = h;
  image.x = x;
  image.y = y;
  image.block = test::PaddedRows(w, h, bits, Pattern);
  // For 3 by 2 pixels at 8 bits the padded buffer has two 4-byte rows, 8 bytes, and this keeps the
  // first 6.
  image.block.resize(size_t(w) * size_t(h) * size_t(bits / 8));
  return image;
}

TEST(PakRead, SignaturesGiveTheVersion) {
  struct Case {
    std::string signature;
    bool newer;
    uint8_t version;
  };
  // Version comes from the signature: D3DM2 in either case and the mixed-case Quilbrent give 0 in
  // either layout, while upper-case QUILBRENT gives 1 and QUILBRENT2 gives 2. Where the data
  // starts also follows the signature, and the position (7, -8) and every 16-bit pixel must read
  // back unchanged.
  for (const Case& c : {Case{"D3DM2", false, 0}, Case{"d3dm2", false, 0}, Case{"Quilbrent", false, 0},
                        Case{"QUILBRENT", true, 1}, Case{"QUILBRENT2", true, 2}, Case{"D3DM2", true, 0}}) {
    TempDir dir;
    PakFixture f;
    f.signature = c.signature;
    f.newerLayout = c.newer;
    f.bitCount = 16;
    f.images = {c.newer ? NewerRaw(5, 16, 4, 3, 7, -8) : OlderStored(16, 4, 3, 7, -8)};
    test::WritePakFixture(dir.File("a.pak"), f);
    auto pak = OpenPackage(dir.File("a.pak"));
    ASSERT_TRUE(pak->Initialized()) << c.signature;
    EXPECT_EQ(pak->Version(), c.version) << c.signature;
    EXPECT_EQ(pak->DataStart(), test::PakDataStart(c.signature));
    EXPECT_EQ(pak->BitCount(), 16);
    ASSERT_EQ(pak->RecordCount(), 1);
    int px = 0, py = 0;
    auto bmp = pak->Get(0, px, py);
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ((TPoint{px, py}), (TPoint{7, -8}));
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) ASSERT_EQ(bmp->Pixel(x, y), Pattern(x, y) & 0xFFFF) << c.signature;
    EXPECT_GE(pak->Record(0)->OffSet, pak->DataStart());
  }
}

TEST(PakRead, VersionTests) {
  const auto version = [](const std::string& bytes) {
    return PackageVersionOf(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  };
  // A bare D3DM2 in mixed case and a bare quilbrent give 0. A length byte 0x0A or 0x09 followed by
  // QUILBRENT2 or quilbrent gives 2 or 1, whatever the case. A length-prefixed name cut short, a
  // four-byte D3DM and an empty buffer give no version.
  EXPECT_EQ(version("d3Dm2xxxx"), 0);
  EXPECT_EQ(version("quilbrent"), 0);
  EXPECT_EQ(version(std::string("\x0AQUILBRENT2\0\0", 13)), 2);
  EXPECT_EQ(version(std::string("\x09quilbrent\0\0\0", 13)), 1);
  EXPECT_EQ(version(std::string("\x05QUILB", 6)), std::nullopt);
  EXPECT_EQ(version("D3DM"), std::nullopt);
  EXPECT_EQ(version(""), std::nullopt);
}

TEST(PakRead, WrongPasswordIsRefusedAndChangesNothing) {
  TempDir dir;
  PakFixture f;
  f.images = {NewerRaw(3, 8, 4, 4)};
  const Bytes written = test::WritePakFixture(dir.File("a.pak"), f);
  TQuilbrent pak(dir.File("a.pak"));
  pak.InputPassWord("wrong");
  EXPECT_FALSE(pak.CheckPassword());
  pak.Initialize();
  EXPECT_FALSE(pak.Initialized());
  int px, py;
  // Get on the uninitialised object still returns a 1-pixel blank image rather than null.
  auto blank = pak.Get(0, px, py);
  ASSERT_NE(blank, nullptr);
  EXPECT_EQ(blank->Width(), 1);
  // A later round with the right password opens the same object.
  pak.InputPassWord("secret");
  // The same object accepts the right password afterwards, and none of these calls writes to the
  // file.
  EXPECT_TRUE(pak.CheckPassword());
  pak.Initialize();
  EXPECT_EQ(pak.RecordCount(), 1);
  EXPECT_EQ(test::ReadFile(dir.File("a.pak")), written);
}

TEST(PakRead, AnyVersionsCheckTextIsAccepted) {
  // Fixtures written with each of the three check texts must all open, so a check text is accepted
  // whatever the signature's version.
  for (int checkVersion : {0, 1, 2}) {
    TempDir dir;
    PakFixture f;
    f.checkTextVersion = checkVersion;
    f.images = {NewerRaw(3, 8, 4, 4)};
    test::WritePakFixture(dir.File("a.pak"), f);
    EXPECT_TRUE(OpenPackage(dir.File("a.pak"))->Initialized()) << checkVersion;
  }
}

TEST(PakRead, NewerLayoutBlanksAlphaAndInfo) {
  TempDir dir;
  PakFixture f;
  PakImage empty;
  empty.empty = true;
  PakImage zeroWidth = NewerRaw(3, 8, 0, 4);
  PakImage fourBit = NewerRaw(2, 8, 4, 4);
  PakImage withAlpha = NewerRaw(3, 8, 3, 2, 1, 1);
  withAlpha.alphaFlag = 1;
  test::Append(withAlpha.block, test::PaddedRows(3, 2, 8, [](int x, int y) { return uint32_t(100 + x + 10 * y); }));
  ASSERT_EQ(withAlpha.block.size(), 16u);  // rows of 4 bytes: 8 colour + 8 alpha
  const Bytes color16 = test::PaddedRows(9, 9, 16, [](int, int) { return 0x1234u; });
  PakImage compressed = NewerRaw(5, 16, 9, 9);
  compressed.block = test::Zlib(color16);
  compressed.compressedSize = int32_t(compressed.block.size());
  f.images = {empty, zeroWidth, fourBit, withAlpha, compressed};
  test::WritePakFixture(dir.File("a.pak"), f);
  auto pak = OpenPackage(dir.File("a.pak"));
  ASSERT_EQ(pak->RecordCount(), 5);

  // The empty record and the zero-width one both give a 1-pixel blank and reset the position to
  // (0, 0), though the caller passed 5, 5.
  for (int i : {0, 1}) {
    int px = 5, py = 5;
    auto bmp = pak->Get(i, px, py);
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(bmp->Width(), 1);
    EXPECT_EQ((TPoint{px, py}), (TPoint{0, 0}));
  }
  // Only the empty record has no image info at all.
  EXPECT_FALSE(pak->GetImageInfo(0).has_value());
  int px, py;
  // The record written with code 2 gives no image from either Get or GetBitmap.
  EXPECT_EQ(pak->Get(2, px, py), nullptr);
  EXPECT_EQ(pak->GetBitmap(2), nullptr);

  auto g = pak->Get(3, px, py);
  ASSERT_NE(g, nullptr);
  const TPNGObject* png = AsAlphaGraphic(g.get());
  ASSERT_NE(png, nullptr);
  // The alpha plane follows the colour rows in the same block, so alpha (2, 1) is 100 + 2 + 10 * 1
  // = 112, while the colour keeps the low byte of Pattern.
  EXPECT_EQ(png->Alpha(2, 1), 112);
  EXPECT_EQ(g->Pixel(2, 1), Pattern(2, 1) & 0xFF);

  // Newer-layout image info is 16 bytes: byte 0 is the code, here 5, and the 32-bit value at 12
  // holds the compressed size the fixture wrote, positive because the block is stored compressed.
  const auto info = pak->GetImageInfo(4);
  ASSERT_TRUE(info.has_value());
  ASSERT_EQ(info->size(), 16u);
  EXPECT_EQ((*info)[0], 5);
  EXPECT_GT(GetI32(info->data() + 12), 0);
  auto flat = pak->Get(4, px, py);
  ASSERT_NE(flat, nullptr);
  EXPECT_EQ(flat->Pixel(8, 8), 0x1234u);
}

TEST(PakRead, OlderLayoutKeepsOnlyTheUnpaddedBytes) {
  TempDir dir;
  PakFixture f;
  f.signature = "D3DM2";
  f.newerLayout = false;
  PakImage stored = OlderStored(8, 3, 2);  // 6 of the buffer's 8 bytes
  PakImage runs;
  runs.blockType = 1;
  runs.width = 4;
  runs.height = 2;
  runs.block = {0x87, 9};  // one run of 8 pixels across both rows
  PakImage zlib;
  zlib.blockType = 2;
  zlib.width = 4;
  zlib.height = 1;
  zlib.block = test::Zlib({1, 2, 3, 4});
  f.images = {stored, runs, zlib};
  test::WritePakFixture(dir.File("a.pak"), f);
  auto pak = OpenPackage(dir.File("a.pak"));
  ASSERT_EQ(pak->RecordCount(), 3);
  int px, py;
  auto a = pak->Get(0, px, py);
  ASSERT_NE(a, nullptr);
  // Reading fills the 8-byte padded buffer from the 6 stored bytes in order: the row of y = 1
  // comes first with its zero padding, and the last two bytes, pixel (2, 0) and its row padding,
  // stay zero.
  const Bytes expected = {uint8_t(Pattern(0, 1)), uint8_t(Pattern(1, 1)), uint8_t(Pattern(2, 1)), 0,
                          uint8_t(Pattern(0, 0)), uint8_t(Pattern(1, 0)), 0, 0};
  EXPECT_EQ(Bytes(a->Bits(), a->Bits() + a->BitsSize()), expected);
  auto b = pak->Get(1, px, py);
  // Both rows read 9, so the single run carries over from the end of one row into the next.
  EXPECT_EQ(b->Pixel(3, 0), 9u);
  EXPECT_EQ(b->Pixel(0, 1), 9u);
  auto c = pak->Get(2, px, py);
  EXPECT_EQ(c->Pixel(3, 0), 4u);
  // Older-layout image info is 12 bytes, against 16 in the newer layout.
  EXPECT_EQ(pak->GetImageInfo(2)->size(), 12u);
}

TEST(PakRead, OldHeaderWithKeyMaterialIsUpgradedOnce) {
  for (const std::string signature : {"D3DM2", "Quilbrent"}) {
    TempDir dir;
    PakFixture f;
    f.signature = signature;
    f.newerLayout = false;
    // No check text is written (version -1) and key material sits in the header; this is the state
    // that an open with the right password upgrades.
    f.checkTextVersion = -1;
    f.keyInHeader = true;
    f.images = {OlderStored(8, 4, 4)};
    const Bytes written = test::WritePakFixture(dir.File("a.pak"), f);

    // The wrong password does not open the file and does not change it.
    EXPECT_FALSE(OpenPackage(dir.File("a.pak"), "wrong")->Initialized());
    EXPECT_EQ(test::ReadFile(dir.File("a.pak")), written);

    auto pak = OpenPackage(dir.File("a.pak"));
    ASSERT_TRUE(pak->Initialized()) << signature;
    EXPECT_EQ(pak->RecordCount(), 1);
    pak.reset();
    const Bytes upgraded = test::ReadFile(dir.File("a.pak"));
    // After the upgrade the signature is D3DM2, even for a Quilbrent-signed file. The header,
    // deciphered with the version-0 key, holds a check code whose length byte at 68 is set, and
    // bytes 108 to the end are cleared. Everything from 262 on is left as written.
    EXPECT_EQ(std::string(upgraded.begin(), upgraded.begin() + 5), "D3DM2");
    Bytes header(upgraded.begin() + 5, upgraded.begin() + 5 + 256);
    DecipherHeader(header, 0, TPackageSecrets{});
    EXPECT_GT(header[68], 0);  // a check code now
    EXPECT_TRUE(std::all_of(header.begin() + 108, header.end(), [](uint8_t b) { return b == 0; }));
    EXPECT_TRUE(std::equal(written.begin() + 262, written.end(), upgraded.begin() + 262));  // blocks untouched

    // A second open finds the check code and leaves the file byte for byte as the first upgrade
    // wrote it.
    auto again = OpenPackage(dir.File("a.pak"));
    EXPECT_TRUE(again->Initialized());
    again.reset();
    EXPECT_EQ(test::ReadFile(dir.File("a.pak")), upgraded);
  }
}

TEST(PakRead, SetPointChangesOnlyTheImageHeader) {
  TempDir dir;
  PakFixture f;
  f.images = {NewerRaw(3, 8, 4, 4, 1, 1), NewerRaw(3, 8, 5, 5, 2, 2)};
  const Bytes before = test::WritePakFixture(dir.File("a.pak"), f);
  auto pak = OpenPackage(dir.File("a.pak"));
  // Coordinates are stored as 16-bit values, so y = 70000 wraps to 70000 - 65536 = 4464, while x =
  // -5 keeps its sign.
  pak->SetPoint(1, {-5, 70000});
  EXPECT_EQ(pak->GetPoint(1), (TPoint{-5, 4464}));
  const Bytes after = test::ReadFile(dir.File("a.pak"));
  const size_t block = size_t(pak->Record(1)->OffSet);
  // Only the 16-byte image header at the record's offset may differ; every other byte of the file
  // must be as before.
  for (size_t i = 0; i < after.size(); ++i) {
    if (i >= block && i < block + 16) continue;
    ASSERT_EQ(after[i], before[i]) << i;
  }
  pak.reset();
  EXPECT_EQ(OpenPackage(dir.File("a.pak"))->GetPoint(1), (TPoint{-5, 4464}));
}

TEST(PakRead, ReadsDuringAnUpdateAreBlank) {
  TempDir dir;
  PakFixture f;
  f.images = {NewerRaw(3, 8, 4, 4, 1, 1)};
  test::WritePakFixture(dir.File("a.pak"), f);
  auto pak = OpenPackage(dir.File("a.pak"));
  // Between BeginUpdate and EndUpdate reads give blanks: Get returns a 1-pixel image at (0, 0),
  // and GetBitmap returns the same blank bitmap on every call.
  pak->BeginUpdate(-1);
  int px = 9, py = 9;
  auto bmp = pak->Get(0, px, py);
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(bmp->Width(), 1);
  EXPECT_EQ((TPoint{px, py}), (TPoint{0, 0}));
  const TDIB* space = pak->GetBitmap(0);
  ASSERT_NE(space, nullptr);
  EXPECT_EQ(space->Width(), 1);
  EXPECT_EQ(pak->GetBitmap(0), space);  // the library's own blank bitmap
  ASSERT_TRUE(pak->EndUpdate());
  // After EndUpdate the real 4-pixel-wide image is back.
  EXPECT_EQ(pak->GetBitmap(0)->Width(), 4);
}

TEST(PakRead, DamagedPackages) {
  TempDir dir;
  PakFixture f;
  PakImage corrupt = NewerRaw(3, 8, 8, 8);
  corrupt.block = test::Zlib(Bytes(64, 7));
  // Two flipped bytes inside the zlib stream make Get throw EZDecompressionError instead of
  // returning an image.
  corrupt.block[4] ^= 0xFF;
  corrupt.block[5] ^= 0xFF;
  corrupt.compressedSize = int32_t(corrupt.block.size());
  PakImage huge = NewerRaw(7, 32, 4, 4);
  huge.width = 30000;
  huge.height = 30000;
  huge.compressedSize = 1 << 30;
  f.images = {corrupt, huge, NewerRaw(3, 8, 4, 4)};
  test::WritePakFixture(dir.File("a.pak"), f);
  auto pak = OpenPackage(dir.File("a.pak"));
  ASSERT_EQ(pak->RecordCount(), 3);
  int px, py;
  EXPECT_THROW(pak->Get(0, px, py), EZDecompressionError);
  // DataSize stays at the 16-byte image header, Get returns null for the oversized image, and the
  // record after it still opens.
  EXPECT_EQ(pak->Record(1)->DataSize, 16);  // the claimed gigabyte is not read
  EXPECT_EQ(pak->Get(1, px, py), nullptr);
  EXPECT_NE(pak->Get(2, px, py), nullptr);

  // A count near the limit in a small file: only the entries the file holds.
  for (uint32_t count : {(1u << 29) - 1, 1u << 29, 0xFFFFFFFFu}) {
    PakFixture big;
    big.images = {NewerRaw(3, 8, 4, 4)};
    big.imageCount = count;
    test::WritePakFixture(dir.File("b.pak"), big);
    auto b = OpenPackage(dir.File("b.pak"));
    EXPECT_TRUE(b->Initialized());
    // A claimed count up to 0xFFFFFFFF with one real image must still open and give at most 20
    // records, bounded by what the file holds.
    EXPECT_LE(b->RecordCount(), 20) << count;
  }
  // Garbage and short files are not packages of any password.
  for (const Bytes& junk : {Bytes{}, Bytes{'D', '3'}, Bytes(300, 0xEE), Bytes{'D', '3', 'D', 'M', '2', 1, 2}}) {
    test::WriteFile(dir.File("c.pak"), junk);
    EXPECT_FALSE(OpenPackage(dir.File("c.pak"))->Initialized());
  }
}

}  // namespace
}  // namespace ombrelia
