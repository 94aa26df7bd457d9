// Inputs the fuzz targets found harmful, kept as small fixtures: each must be
// read safely, with the result its format gives damaged files.
#include <gtest/gtest.h>

#include "core/ByteOrder.h"
#include "formats/PackageCipher.h"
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

// What a library may hold beyond its files' bytes: the zeros that stand for
// the missing end of a cut image (16 MB in the whole library) and some slack.
constexpr int64_t kMissingAllowance = int64_t(17) << 20;

int64_t BytesInMemory(const TGameImages& library) {
  int64_t total = 0;
  for (int32_t i = 0; i < library.RecordCount(); ++i) total += library.Record(i)->DataSize;
  return total;
}

// Forty images of 4000 x 4000 pixels at 8 bits whose pixels the file does
// not hold: each alone is within the bound of a cut image, together they made
// a few kilobytes of file take 640 MB.
constexpr int kClaimingImages = 40;
constexpr int16_t kClaimedSide = 4000;

TEST(FuzzRegression, ImagesClaimingBytesPastTheEndShareOneBound) {
  TempDir dir;
  {
    test::WilFixture f;
    for (int i = 0; i < kClaimingImages; ++i) f.images.push_back({kClaimedSide, kClaimedSide, 0, 0, Bytes(100, 7)});
    test::WriteWilFixture(dir.File("a.wil"), f);
    TWil wil(dir.File("a.wil"));
    wil.Initialize();
    ASSERT_EQ(wil.RecordCount(), kClaimingImages);
    EXPECT_LE(BytesInMemory(wil), kMissingAllowance);
    int px = 0, py = 0;
    const auto first = wil.Get(0, px, py);  // the first is read as a cut image
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Width(), kClaimedSide);
    EXPECT_EQ(first->Pixel(0, kClaimedSide - 1), 7u);
    const auto last = wil.Get(kClaimingImages - 1, px, py);  // the rest as blank
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->Width(), 1);
  }
  {
    std::vector<test::WzlBlock> blocks(kClaimingImages);
    for (test::WzlBlock& b : blocks) b = {false, 3, kClaimedSide, kClaimedSide, 0, 0, 0, Bytes(100, 7)};
    test::WriteWzlFixture(dir.File("a.wzl"), blocks);
    TWzl wzl(dir.File("a.wzl"));
    wzl.Initialize();
    ASSERT_EQ(wzl.RecordCount(), kClaimingImages);
    EXPECT_LE(BytesInMemory(wzl), kMissingAllowance);
  }
  {
    test::PakFixture f;
    test::PakImage image;
    image.code = 3;
    image.width = kClaimedSide;
    image.height = kClaimedSide;
    image.block = Bytes(100, 7);
    f.images.assign(kClaimingImages, image);
    test::WritePakFixture(dir.File("a.pak"), f);
    TQuilbrent pak(dir.File("a.pak"));
    pak.InputPassWord("secret");
    ASSERT_TRUE(pak.CheckPassword());
    pak.Initialize();
    ASSERT_EQ(pak.RecordCount(), kClaimingImages);
    EXPECT_LE(BytesInMemory(pak), kMissingAllowance);
  }
}

// An older-layout index entry at a negative position whose block claims a
// gigabyte: nothing of it can be read, so it is all missing, not all present.
TEST(FuzzRegression, OlderPackageBlockAtNegativePositionIsNotRead) {
  TempDir dir;
  test::PakFixture f;
  f.signature = "D3DM2";
  f.newerLayout = false;
  test::PakImage image;
  image.width = 4;
  image.height = 2;
  image.block = Bytes(8, 1);
  f.images = {image};
  Bytes file = test::WritePakFixture(dir.File("a.pak"), f);
  // The index is the last 8 bytes before the closing byte.
  const TPackageKey key = PasswordKey("secret", TPackageSecrets{});
  uint8_t* entry = file.data() + file.size() - 9;
  DecipherBytes(entry, entry, 8, key);
  PutI32(entry, -1635162303);
  PutI32(entry + 4, 1126821476);
  EncipherBytes(entry, entry, 8, key);
  test::WriteFile(dir.File("a.pak"), file);

  TQuilbrent pak(dir.File("a.pak"));
  pak.InputPassWord("secret");
  ASSERT_TRUE(pak.CheckPassword());
  pak.Initialize();
  ASSERT_EQ(pak.RecordCount(), 1);
  EXPECT_LE(pak.Record(0)->DataSize, 12);
  int px = 0, py = 0;
  EXPECT_NE(pak.Get(0, px, py), nullptr);
}

// Pictures larger than a bitmap may be (32767 x 32767 pixels at 16 or 32
// bits) whose blocks are long enough, counting the zeros of a cut file, to
// pass the bound on expansion: they cannot be decoded, and reading them gives
// no picture rather than an allocation failure.
TEST(FuzzRegression, PicturesLargerThanABitmapAreNotDecoded) {
  TempDir dir;
  constexpr int16_t kSide = 32767;
  int px = 0, py = 0;
  {
    test::WzlBlock block = test::ZlibBlock(5, kSide, kSide, Bytes(100, 1));
    block.storedLength = 2 << 20;  // the file ends after the stream's few bytes
    test::WriteWzlFixture(dir.File("a.wzl"), {block});
    TWzl wzl(dir.File("a.wzl"));
    wzl.Initialize();
    ASSERT_EQ(wzl.RecordCount(), 1);
    EXPECT_EQ(wzl.Get(0, px, py), nullptr);
    EXPECT_EQ(wzl.GetBitmap(0), nullptr);
  }
  {
    test::PakFixture f;
    test::PakImage image;
    image.code = 5;
    image.width = kSide;
    image.height = kSide;
    image.block = test::Zlib(Bytes(100, 1));
    image.compressedSize = 2 << 20;
    f.images = {image};
    test::WritePakFixture(dir.File("newer.pak"), f);
    TQuilbrent pak(dir.File("newer.pak"));
    pak.InputPassWord("secret");
    ASSERT_TRUE(pak.CheckPassword());
    pak.Initialize();
    ASSERT_EQ(pak.RecordCount(), 1);
    EXPECT_EQ(pak.Get(0, px, py), nullptr);
  }
  {
    test::PakFixture f;
    f.signature = "D3DM2";
    f.newerLayout = false;
    f.bitCount = 32;
    test::PakImage image;
    image.width = kSide;
    image.height = kSide;
    image.block = Bytes(16, 1);
    f.images = {image};
    Bytes file = test::WritePakFixture(dir.File("older.pak"), f);
    // The index entry claims a stored block of 4 MB, most of it past the end.
    const TPackageKey key = PasswordKey("secret", TPackageSecrets{});
    uint8_t* entry = file.data() + file.size() - 9;
    DecipherBytes(entry, entry, 8, key);
    PutI32(entry + 4, 4 << 20);
    EncipherBytes(entry, entry, 8, key);
    test::WriteFile(dir.File("older.pak"), file);
    TQuilbrent pak(dir.File("older.pak"));
    pak.InputPassWord("secret");
    ASSERT_TRUE(pak.CheckPassword());
    pak.Initialize();
    ASSERT_EQ(pak.RecordCount(), 1);
    EXPECT_EQ(pak.Get(0, px, py), nullptr);
  }
}

// A compressed image with an alpha plane whose stream holds the colours and
// ends there: the picture reads with its colours, the missing plane as zeros.
TEST(FuzzRegression, PackageStreamEndingBeforeTheAlphaPlaneReads) {
  TempDir dir;
  test::PakFixture f;
  test::PakImage image;
  image.alphaFlag = 1;
  image.width = 4;
  image.height = 2;
  image.block = test::Zlib(Bytes(8, 9));  // 8 colour bytes, no plane
  image.compressedSize = int32_t(image.block.size());
  f.images = {image};
  test::WritePakFixture(dir.File("a.pak"), f);
  TQuilbrent pak(dir.File("a.pak"));
  pak.InputPassWord("secret");
  ASSERT_TRUE(pak.CheckPassword());
  pak.Initialize();
  ASSERT_EQ(pak.RecordCount(), 1);
  int px = 0, py = 0;
  const auto picture = pak.Get(0, px, py);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Width(), 4);
  EXPECT_EQ(picture->Pixel(3, 1), 9u);
}

}  // namespace
}  // namespace ombrelia
