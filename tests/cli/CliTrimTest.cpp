// End-to-end tests of ombrelia-cli trim.
#include <gtest/gtest.h>

#include "cli/CliRunner.h"
#include "support/DamagedLibraries.h"
#include "support/TestLibraries.h"

namespace ombrelia {
namespace {

using test::Quote;
using test::RunCli;
using test::RunResult;
using test::TempDir;

TEST(CliTrim, OneAndAll) {
  TempDir dir;
  test::TestImage bordered{12, 10, 5, 6, [](int x, int y) { return uint32_t(x >= 2 && x < 10 && y >= 2 && y < 8); },
                           {}, false};
  std::vector<test::TestImage> images = test::SampleImages(3, 8);
  images.push_back(bordered);
  images.push_back(bordered);
  const std::string lib = test::WriteTestLibrary(dir, "a", t_Wil, 8, images);

  RunResult r = RunCli("trim " + Quote(lib) + " 3", dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "image 3 trimmed\n");
  EXPECT_EQ(test::OpenTestLibrary(lib)->GetPoint(3), (TPoint{6, 7}));
  r = RunCli("trim " + Quote(lib) + " 3", dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "image 3 has no border to trim\n");
  r = RunCli("trim " + Quote(lib) + " --all", dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The samples keep their one empty column: only image 4 changes.
  EXPECT_EQ(r.out, "1 of 5 images trimmed\n");

  EXPECT_EQ(RunCli("trim " + Quote(lib) + " 5", dir).exitCode, 1);
  EXPECT_EQ(RunCli("trim " + Quote(lib), dir).exitCode, 2);
}

// A header that counts two thousand million images over an index of ten:
// trimming every image goes over the ten (at once), with a warning.
TEST(CliTrim, AllGoesOverTheImagesThatExist) {
  TempDir dir;
  const std::string wil = test::WriteWilWithHeaderCount(dir, "a", 10, 2147483647);
  RunResult r = RunCli("trim " + Quote(wil) + " --all", dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The samples keep their one empty column: none changes.
  EXPECT_EQ(r.out, "0 of 10 images trimmed\n");
}

}  // namespace
}  // namespace ombrelia
