// Trimming one image and every image.
#include <gtest/gtest.h>

#include "support/TestLibraries.h"
#include "support/Bytes.h"
#include "transfers/TrimImages.h"

namespace ombrelia {
namespace {

using test::TempDir;

// Image 0 has an empty border of two pixels all round; image 1 has none.
std::vector<test::TestImage> Images() {
  // The 12 x 10 image at offset (5, 6) has content only in columns 2 to 9 and rows 2 to 7.
  test::TestImage bordered{12, 10, 5, 6, [](int x, int y) { return uint32_t(x >= 2 && x < 10 && y >= 2 && y < 8); }, {}, false};
  // Every pixel is set, so this image has nothing to trim.
  test::TestImage full{8, 8, 0, 0, [](int, int) { return 7u; }, {}, false};
  return {bordered, full};
}

TEST(TrimImages, OneImage) {
  for (TImageType type : {t_Wil, t_Wzl, t_Quilbrent}) {
    SCOPED_TRACE(int(type));
    TempDir dir;
    const std::string path = test::WriteTestLibrary(dir, "a", type, 8, Images());
    auto library = test::OpenTestLibrary(path);
    const TTransferResult r = TrimImage(*library, 0);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.message, "优化成功 ！！！");
    EXPECT_EQ(r.shown, 0);
    auto reread = test::OpenTestLibrary(path);
    int32_t x = 0, y = 0;
    const auto g = reread->Get(0, x, y);
    // One empty row and column stay around the content.
    EXPECT_EQ(g->Height(), 8);
    EXPECT_EQ(y, 7);
    // Image 1 has nothing to trim and index 2 is past the last image; both fail.
    for (int32_t index : {1, 2}) {
      const TTransferResult unchanged = TrimImage(*library, index);
      EXPECT_FALSE(unchanged.ok);
      EXPECT_EQ(unchanged.message, "优化失败 ！！！");
    }
  }
}

TEST(TrimImages, EveryImage) {
  TempDir dir;
  std::vector<test::TestImage> images;
  // Indices 0 and 3 get the bordered image and the other four get the full one, so two images can
  // be trimmed.
  for (int i = 0; i < 6; ++i) images.push_back(Images()[size_t(i % 3 == 0 ? 0 : 1)]);
  const std::string path = test::WriteTestLibrary(dir, "a", t_Wil, 16, images);
  auto library = test::OpenTestLibrary(path);
  const TTransferResult r = TrimAllImages(*library);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.done, 2);
  EXPECT_EQ(r.message, "优化成功(2)！！！");
  EXPECT_EQ(r.shown, 6);  // the number of images gone through
  int32_t x = 0, y = 0;
  // Image 3 was a bordered copy, so its height of 10 became 8.
  EXPECT_EQ(test::OpenTestLibrary(path)->Get(3, x, y)->Height(), 8);

  // Nothing left to trim: a failure, and the files are not rewritten.
  const test::Bytes before = test::ReadFile(path);
  const TTransferResult again = TrimAllImages(*library);
  EXPECT_FALSE(again.ok);
  EXPECT_EQ(again.message, "优化失败 ！！！");
  EXPECT_EQ(test::ReadFile(path), before);
}

TEST(TrimImages, RefusingLibraryAndFailedWrite) {
  TempDir dir;
  auto wis = test::OpenTestLibrary(test::WriteTestLibrary(dir, "w", t_Wis, 8, {Images()[0]}));
  for (const TTransferResult& r : {TrimImage(*wis, 0), TrimAllImages(*wis)}) {
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "优化失败 ！！！");
    EXPECT_NE(r.error.find("WIS"), std::string::npos);
  }

  // Forty bordered 32-bit images make a rewrite large enough that the 3000-byte file limit stops
  // it: unsaved is set, the file keeps its old bytes and the bracket is closed.
  std::vector<test::TestImage> many(40, Images()[0]);
  const std::string path = test::WriteTestLibrary(dir, "a", t_Wil, 32, many);
  const test::Bytes before = test::ReadFile(path);
  auto library = test::OpenTestLibrary(path);
  TTransferResult r;
  test::WithFileSizeLimit(3000, [&] { r = TrimAllImages(*library); });
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.unsaved);
  EXPECT_EQ(r.message, "优化失败 ！！！");
  EXPECT_EQ(test::ReadFile(path), before);
  EXPECT_FALSE(library->DenyReadWrite());
}

}  // namespace
}  // namespace ombrelia
