// Removing and blanking a range of images.
#include <gtest/gtest.h>

#include "support/TestLibraries.h"
#include "support/Bytes.h"
#include "transfers/DeleteImages.h"

namespace ombrelia {
namespace {

using test::TempDir;

// Each row is a first and last number, an image count, and the range expected back. Read from the
// rows: a last past the end becomes count-1, a first above the last is lowered to it, a negative
// first becomes 0, and a count of 0 gives the empty range 0..-1. For example, 12..15 with 10
// images gives 9..9.
TEST(DeleteImages, RangeIsClamped) {
  const struct {
    int32_t first, last, count, s, e;
  } cases[] = {
      {12, 15, 10, 9, 9},  // beyond the end: only the last image
      {7, 3, 10, 3, 3},    // the first number is lowered to the last
      {-5, 2, 10, 0, 2},
      {2, 4, 10, 2, 4},
      {0, 5, 0, 0, -1},    // no images: nothing
  };
  for (const auto& c : cases) {
    const TDeleteRange r = ClampDeleteRange(c.first, c.last, c.count);
    // The requested range is streamed into any failure message, so a failing row names itself.
    EXPECT_EQ(r.first, c.s) << c.first << ".." << c.last;
    EXPECT_EQ(r.last, c.e) << c.first << ".." << c.last;
  }
}

TEST(DeleteImages, RemoveAndBlank) {
  for (TImageType type : {t_Wil, t_Wzl, t_Quilbrent}) {
    SCOPED_TRACE(int(type));
    TempDir dir;
    // Ten 16-bit sample images are written to disk and then opened, so every later check reads
    // what the library saved.
    const std::string path = test::WriteTestLibrary(dir, "a", type, 16, test::SampleImages(10, 16));
    auto library = test::OpenTestLibrary(path);
    int32_t x = 0, y = 0;
    // Image 5 is kept before the removal. Removing 2..4 moves it down three places to index 2,
    // where its raw bits are compared afterwards.
    const auto five = library->Get(5, x, y);

    // Only the done count is recorded; the second argument of Step is ignored.
    struct : ITransferProgress {
      int64_t steps = 0;
      void Step(int64_t done, int64_t) override { steps = done; }
    } progress;
    // The selection 3 lies inside the removed range 2..4, so the result reports -1. Three images
    // go, so the last progress step is 3.
    const TTransferResult removed = DeleteImages(*library, 2, 4, dmRemove, 3, &progress);
    ASSERT_TRUE(removed.ok) << removed.error;
    EXPECT_EQ(removed.message, "图片删除成功 ！！！");
    EXPECT_EQ(removed.selection, -1);  // the selected image went
    EXPECT_EQ(progress.steps, 3);
    // A fresh open checks the file itself: 10 - 3 = 7 images remain.
    auto reread = test::OpenTestLibrary(path);
    ASSERT_EQ(reread->ImageCount(), 7);
    EXPECT_EQ(test::RawBits(*reread->Get(2, x, y)), test::RawBits(*five));

    // Blanking on the same open library keeps the count at 7. It turns each image in 2..4 into a
    // graphic 1 pixel wide whose pixel at 0,0 is 0.
    const TTransferResult blanked = DeleteImages(*library, 2, 4, dmBlank, 6);
    ASSERT_TRUE(blanked.ok) << blanked.error;
    EXPECT_FALSE(blanked.selection);
    reread = test::OpenTestLibrary(path);
    ASSERT_EQ(reread->ImageCount(), 7);
    for (int i = 2; i <= 4; ++i) {
      const auto g = reread->Get(i, x, y);
      EXPECT_EQ(g->Width(), 1);
      EXPECT_EQ(g->Pixel(0, 0), 0u);
    }
    // Image 5 lies outside the blanked range, so its width matches in the reread file and in the
    // library that is still open.
    EXPECT_EQ(reread->Get(5, x, y)->Width(), library->Get(5, x, y)->Width());
  }
}

TEST(DeleteImages, EmptyLibraryAndRefusingLibrary) {
  TempDir dir;
  auto empty = test::OpenTestLibrary(test::WriteTestLibrary(dir, "e", t_Wil, 8, {}));
  // With no images the range clamps to 0..-1, so the call fails without setting a message.
  const TTransferResult nothing = DeleteImages(*empty, 0, 5, dmRemove);
  EXPECT_FALSE(nothing.ok);
  EXPECT_EQ(nothing.message, "");

  auto wis = test::OpenTestLibrary(test::WriteTestLibrary(dir, "w", t_Wis, 8, test::SampleImages(3, 8)));
  const TTransferResult refused = DeleteImages(*wis, 0, 1, dmRemove);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.message, "图片删除失败 ！！！");
  EXPECT_NE(refused.error.find("WIS"), std::string::npos) << refused.error;
  EXPECT_EQ(wis->ImageCount(), 3);
}

// Blanking image 0 rewrites a 30-image file under a 1500-byte size limit. The write fails, the
// result is marked unsaved, and the file keeps exactly the bytes it had before.
TEST(DeleteImages, FailedWriteLeavesTheFiles) {
  TempDir dir;
  const std::string path = test::WriteTestLibrary(dir, "a", t_Wil, 32, test::SampleImages(30, 32));
  const test::Bytes before = test::ReadFile(path);
  auto library = test::OpenTestLibrary(path);
  TTransferResult r;
  test::WithFileSizeLimit(1500, [&] { r = DeleteImages(*library, 0, 0, dmBlank); });
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.unsaved);
  EXPECT_EQ(r.message, "图片删除失败 ！！！");
  EXPECT_EQ(test::ReadFile(path), before);
}

}  // namespace
}  // namespace ombrelia
