// An image whose pixels would take more than the library's bound is damaged
// for every reader: not decoded, not drawn as a thumbnail; at the bound it
// reads as ever.
#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "support/TestLibraries.h"

namespace ombrelia {
namespace {

TEST(ImageBound, AnImageAboveTheBoundIsDamagedInEveryFormat) {
  struct Case {
    TImageType type;
    int bitCount;
  };
  for (const Case& c : {Case{t_Wil, 16}, Case{t_Wis, 8}, Case{t_Wzl, 32}, Case{t_Quilbrent, 24}}) {
    test::TempDir dir;
    test::TestImage big{512, 256, 3, 4, [](int x, int y) { return uint32_t(x + y) | 1u; }, {}, false};
    const std::string path = test::WriteTestLibrary(dir, "big", c.type, c.bitCount, {big});
    const int64_t bytes = TDIB::RowBytesFor(512, c.bitCount) * 256;
    auto library = test::OpenTestLibrary(path);
    ASSERT_TRUE(library->Initialized()) << path;

    library->SetMaxImageBytes(bytes);
    int32_t x = 0, y = 0;
    auto picture = library->Get(0, x, y);
    ASSERT_TRUE(picture) << path;
    EXPECT_EQ(picture->Width(), 512) << path;

    library->SetMaxImageBytes(bytes - 1);
    picture = library->Get(0, x, y);
    EXPECT_TRUE(!picture || picture->Width() * picture->Height() == 1) << path;
    int32_t width = 64, height = 64;
    const auto thumb = library->StretchBlt(0, width, height);
    EXPECT_TRUE(!thumb || thumb->Width() * thumb->Height() == 1) << path;
  }
}

}  // namespace
}  // namespace ombrelia
