// Comparing two libraries as both front ends do: the numbers that differ and
// what differs, in order; a cancel stops the comparison.
#include <gtest/gtest.h>

#include "support/TestLibraries.h"
#include "transfers/LibraryDiff.h"

namespace ombrelia {
namespace {

using test::TempDir;

// Library b is written as WZL from a's images, with image 1 shifted, image 2 repainted and a fifth
// image added. That makes three of the five numbers differ.
TEST(LibraryDiff, ReportsEachDifferingNumberInOrder) {
  TempDir dir;
  auto images = test::SampleImages(4, 8);
  const std::string a = test::WriteTestLibrary(dir, "a", t_Wil, 8, images);
  images[1].x += 1;                                                           // offset
  images[2].pixel = [](int x, int y) { return x == 0 ? 0u : uint32_t(x + y + 40); };  // pixels
  images.push_back(test::SampleImages(5, 8)[4]);                              // only in b
  const std::string b = test::WriteTestLibrary(dir, "b", t_Wzl, 8, images);
  auto libraryA = test::OpenTestLibrary(a);
  auto libraryB = test::OpenTestLibrary(b);

  std::vector<std::pair<int32_t, std::vector<TDifference>>> seen;
  // The callback is called only for differing numbers, in index order. diff.a holds a value only
  // for indices 0..3, which exist in a.
  const TDiffSummary summary = DiffLibraries(*libraryA, *libraryB, [&](const TImageDiff& diff) {
    seen.emplace_back(diff.index, diff.differences);
    EXPECT_EQ(diff.a.has_value(), diff.index < 4);
  });
  EXPECT_EQ(summary.compared, 5);
  EXPECT_EQ(summary.differing, 3);
  EXPECT_FALSE(summary.cancelled);
  const std::vector<std::pair<int32_t, std::vector<TDifference>>> expected = {
      {1, {dfOffset}}, {2, {dfPixels}}, {4, {dfOnlyInB}}};
  EXPECT_EQ(seen, expected);
  EXPECT_STREQ(DifferenceName(dfOnlyInB), "only-in-b");

  // Cancelled becomes true after two Step calls, and the comparison then stops with two numbers
  // compared.
  struct : IProgress {
    int64_t steps = 0;
    void Step(int64_t, int64_t) override { ++steps; }
    bool Cancelled() override { return steps >= 2; }
  } cancelAfterTwo;
  const TDiffSummary stopped = DiffLibraries(*libraryA, *libraryB, {}, &cancelAfterTwo);
  EXPECT_TRUE(stopped.cancelled);
  EXPECT_EQ(stopped.compared, 2);
}

}  // namespace
}  // namespace ombrelia
