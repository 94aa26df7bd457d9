// Converting damaged libraries that the fuzz targets found harmful: the
// conversion must neither read out of bounds nor let a small file claim the
// memory and disk of the images its headers describe.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "formats/Wzl.h"
#include "support/LibraryFixtures.h"
#include "support/TempDir.h"
#include "support/TestLibraries.h"
#include "transfers/ConvertLibrary.h"

namespace ombrelia {
namespace {

using test::Bytes;
using test::TempDir;
namespace fs = std::filesystem;

// Forty raw 8-bit WZL images of 4000 x 4000 pixels holding 100 bytes each:
// the WZL reader gives the first its 16 MB (the rest of the file and zeros
// within the library's bound for bytes past the end) and reads the others
// short. The conversion must keep them so, not pad each to 16 MB of zeros.
// (Which cut image takes the bound depends on where it lies in its file, so
// only the first and the last are compared.)
TEST(ConvertDamaged, ShortRawWzlBlocksStayShort) {
  TempDir dir;
  constexpr int kImages = 40;
  constexpr int16_t kSide = 4000;
  std::vector<test::WzlBlock> blocks(kImages, test::WzlBlock{false, 3, kSide, kSide, 2, -3, 0, Bytes(100, 7)});
  test::WriteWzlFixture(dir.File("a.wzl"), blocks);
  ASSERT_TRUE(ConvertFile(dir.File("a.wzl"), dir.File("a.Pak"), test::kPakPassword, ckWzlToPak, 0));
  EXPECT_LT(fs::file_size(dir.File("a.Pak")), uintmax_t(20) << 20);

  TWzl wzl(dir.File("a.wzl"));
  wzl.Initialize();
  const auto pak = test::OpenTestLibrary(dir.File("a.Pak"));
  ASSERT_TRUE(pak->Initialized());
  ASSERT_EQ(pak->RecordCount(), kImages);
  for (int i : {0, kImages - 1}) {
    int wx = 0, wy = 0, px = 0, py = 0;
    const auto source = wzl.Get(i, wx, wy);
    const auto image = pak->Get(i, px, py);
    ASSERT_EQ(source == nullptr, image == nullptr) << i;
    if (!source) continue;
    ASSERT_EQ(image->Width(), source->Width()) << i;
    EXPECT_TRUE(std::equal(source->Bits(), source->Bits() + source->BitsSize(), image->Bits())) << i;
    EXPECT_EQ(std::pair(px, py), std::pair(wx, wy)) << i;
  }
}

// A WIL image with negative sides and no pixel bytes: its record in the
// package has an empty block.
TEST(ConvertDamaged, WilImageWithNegativeSidesAndNoPixels) {
  TempDir dir;
  test::WilFixture f;
  f.images = {test::WilImage{-3, -3, 0, 0, {}}, test::WilImage{3, 2, 0, 0, Bytes(8, 5)}};
  test::WriteWilFixture(dir.File("a.wil"), f);
  ASSERT_TRUE(ConvertFile(dir.File("a.wil"), dir.File("a.Pak"), test::kPakPassword, ckWilToPak, 0));
  const auto pak = test::OpenTestLibrary(dir.File("a.Pak"));
  ASSERT_TRUE(pak->Initialized());
  ASSERT_EQ(pak->RecordCount(), 2);
  int x = 0, y = 0;
  const auto second = pak->Get(1, x, y);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Width(), 3);
  EXPECT_EQ(second->Pixel(0, 0), 5u);
}

}  // namespace
}  // namespace ombrelia
