// Copying images between libraries stores what exporting them as PNG
// pictures and importing the pictures stores; a copy and a move put the
// images where they are asked to, in one save, and refuse what lies outside.
#include <gtest/gtest.h>

#include "support/Bytes.h"
#include "support/TestLibraries.h"
#include "transfers/BatchExport.h"
#include "transfers/BatchImport.h"
#include "transfers/CopyImages.h"

namespace ombrelia {
namespace {

using test::TempDir;

struct CopyCase {
  const char* name;
  TImageType sourceType;
  int sourceBits;
  bool alphaPlanes;
  TImageType targetType;
  int targetBits;
  uint8_t btEncr0;
};

class CopyLikeExportAndImport : public testing::TestWithParam<CopyCase> {};

TEST_P(CopyLikeExportAndImport, EveryImageAndOffsetAsTheImportOfTheExportedPictures) {
  const CopyCase& c = GetParam();
  TempDir dir, imported, copied;
  std::vector<test::TestImage> images = test::SampleImages(6, c.sourceBits);
  if (c.alphaPlanes)
    for (test::TestImage& image : images) image.alpha = [](int x, int y) { return uint8_t(x == 0 ? 0 : 90 + 30 * y); };
  auto source = test::OpenTestLibrary(test::WriteTestLibrary(dir, "src", c.sourceType, c.sourceBits, images));

  // The way it is done without a copy: images 1 to 4 exported as PNG, then imported.
  ASSERT_TRUE(ExportImages(*source, dir.Path() / "pictures", ifPNG, 1, 4).ok);
  auto byImport = test::NewTargetLibrary(imported, c.targetType, c.targetBits);
  TBatchImportOptions import;
  import.folder = (dir.Path() / "pictures").string();
  import.btEncr0 = c.btEncr0;
  ASSERT_TRUE(BatchImport(*byImport, import).ok);

  auto byCopy = test::NewTargetLibrary(copied, c.targetType, c.targetBits);
  TCopyOptions copy;
  copy.first = 1;
  copy.last = 4;
  copy.btEncr0 = c.btEncr0;
  const TTransferResult r = CopyImages(*source, *byCopy, copy);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.done, 4);

  auto reread = test::OpenTestLibrary(byCopy->FileName());
  ASSERT_EQ(reread->ImageCount(), 4);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(test::ReadingOf(*reread, i), test::ReadingOf(*byImport, i)) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, CopyLikeExportAndImport,
    testing::Values(CopyCase{"WzlWithAlphaIntoPackage", t_Wzl, 16, true, t_Quilbrent, 16, 1},
                    CopyCase{"Wil16IntoWil8", t_Wil, 16, false, t_Wil, 8, 0},
                    CopyCase{"PackageWithAlphaIntoWzl", t_Quilbrent, 32, true, t_Wzl, 16, 1},
                    CopyCase{"Wil8IntoWil16", t_Wil, 8, false, t_Wil, 16, 0}),
    [](const testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

// The offsets of a library's images, in order: SampleImages gives each its own.
std::vector<int32_t> OffsetsX(const TGameImages& library) {
  std::vector<int32_t> xs;
  for (int32_t i = 0; i < library.ImageCount(); ++i) xs.push_back(library.GetPoint(i).X);
  return xs;
}

TEST(CopyImages, InsertReplaceAppendAndWithinOneLibrary) {
  TempDir dir;
  const auto images = test::SampleImages(4, 8);
  const std::string from = test::WriteTestLibrary(dir, "from", t_Wil, 8, images);
  const std::string to = test::WriteTestLibrary(dir, "to", t_Wil, 8, test::SampleImages(3, 8));
  auto source = test::OpenTestLibrary(from);
  const std::vector<int32_t> a = OffsetsX(*source);
  const std::vector<int32_t> b = OffsetsX(*test::OpenTestLibrary(to));

  struct Step {
    TCopyMode mode;
    int32_t at;
    std::vector<int32_t> expected;  // the target's offsets afterwards
  };
  const Step steps[] = {
      {cmInsert, 1, {b[0], a[1], a[2], b[1], b[2]}},
      {cmReplace, 4, {b[0], a[1], a[2], b[1], a[1], a[2]}},  // one replaced, one appended
      {cmAppend, 0, {b[0], a[1], a[2], b[1], a[1], a[2], a[1], a[2]}},
  };
  for (const Step& step : steps) {
    auto target = test::OpenTestLibrary(to);
    TCopyOptions o;
    o.first = 1;
    o.last = 2;
    o.mode = step.mode;
    o.at = step.at;
    ASSERT_TRUE(CopyImages(*source, *target, o).ok);
    EXPECT_EQ(OffsetsX(*test::OpenTestLibrary(to)), step.expected) << int(step.mode);
  }

  // Into its own library: the images are read before any is stored.
  TCopyOptions self;
  self.first = 0;
  self.last = 3;
  self.mode = cmInsert;
  self.at = 2;
  ASSERT_TRUE(CopyImages(*source, *source, self).ok);
  EXPECT_EQ(OffsetsX(*test::OpenTestLibrary(from)), (std::vector<int32_t>{a[0], a[1], a[0], a[1], a[2], a[3], a[2], a[3]}));

  // Outside the source or the target: nothing written.
  auto target = test::OpenTestLibrary(to);
  const auto before = test::ReadFile(to);
  for (const TCopyOptions& bad : {TCopyOptions{2, 9}, TCopyOptions{3, 2}, TCopyOptions{0, 0, cmInsert, 99}}) {
    const TTransferResult r = CopyImages(*source, *target, bad);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
  }
  EXPECT_EQ(test::ReadFile(to), before);
}

// An image as a move must keep it: pixels, offset and stored size.
std::vector<uint8_t> Kept(const TGameImages& library, int32_t i) {
  int32_t x = 0, y = 0;
  const auto picture = library.Get(i, x, y);
  std::vector<uint8_t> bytes = picture ? test::RawBits(*picture) : std::vector<uint8_t>();
  for (int64_t v : {int64_t(x), int64_t(y), library.StoredSize(i)})
    for (int k = 0; k < 8; ++k) bytes.push_back(uint8_t(uint64_t(v) >> (8 * k)));
  return bytes;
}

TEST(MoveImages, RecordsMoveAsTheyAre) {
  TempDir dir;
  for (TImageType type : {t_Wil, t_Wzl, t_Quilbrent}) {
    SCOPED_TRACE(int(type));
    const std::string path = test::WriteTestLibrary(dir, "lib" + std::to_string(int(type)), type, 16,
                                                    test::SampleImages(6, 16));
    std::vector<std::vector<uint8_t>> images;
    {
      auto original = test::OpenTestLibrary(path);
      for (int32_t i = 0; i < 6; ++i) images.push_back(Kept(*original, i));
    }
    struct Step {
      int32_t first, last, to;
      std::vector<int> order;  // the original images in their new places
    };
    // Each step starts from the order the one before left.
    const Step steps[] = {{1, 2, 3, {0, 3, 4, 1, 2, 5}}, {3, 5, 0, {1, 2, 5, 0, 3, 4}}};
    for (const Step& step : steps) {
      auto library = test::OpenTestLibrary(path);
      const TTransferResult r = MoveImages(*library, step.first, step.last, step.to);
      ASSERT_TRUE(r.ok) << r.error;
      EXPECT_EQ(r.done, step.last - step.first + 1);
      auto reread = test::OpenTestLibrary(path);
      ASSERT_EQ(reread->ImageCount(), 6);
      for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(Kept(*reread, i), images[size_t(step.order[size_t(i)])]) << i;
    }
    auto library = test::OpenTestLibrary(path);
    const auto before = test::ReadFile(path);
    EXPECT_FALSE(MoveImages(*library, 4, 5, 5).ok);  // past the end
    EXPECT_FALSE(MoveImages(*library, -1, 2, 0).ok);
    EXPECT_EQ(test::ReadFile(path), before);
  }
}

}  // namespace
}  // namespace ombrelia
