// End-to-end tests of ombrelia-cli delete and blank.
#include <gtest/gtest.h>

#include "cli/CliRunner.h"
#include "support/TestLibraries.h"

namespace ombrelia {
namespace {

using test::Quote;
using test::RunCli;
using test::RunResult;
using test::TempDir;

TEST(CliDelete, DeleteAndBlankWithTheEditorsClamping) {
  TempDir dir;
  const std::string lib = test::WriteTestLibrary(dir, "a", t_Wil, 16, test::SampleImages(10, 16));
  // Past the end: only the last image.
  RunResult r = RunCli("delete " + Quote(lib) + " 12-15", dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The 12-15 range is clamped to the last image, and the count drops from 10 to 9.
  EXPECT_EQ(r.out, "deleted images 9-9; the library has 9 images\n");
  // Blanking keeps the count at 9 and puts a blank image in place of each image in 2-4.
  r = RunCli("blank " + Quote(lib) + " 2-4", dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto library = test::OpenTestLibrary(lib);
  ASSERT_EQ(library->ImageCount(), 9);
  int32_t x = 0, y = 0;
  // A blanked image is 1 pixel wide, while image 5, outside the range, keeps its sample width of
  // 12.
  EXPECT_EQ(library->Get(3, x, y)->Width(), 1);
  EXPECT_EQ(library->Get(5, x, y)->Width(), 12);

  const std::string wis = test::WriteTestLibrary(dir, "w", t_Wis, 8, test::SampleImages(2, 8));
  const std::string empty = test::WriteTestLibrary(dir, "e", t_Wil, 8, {});
  // A WIS library cannot be edited, so the delete fails with exit code 1.
  EXPECT_EQ(RunCli("delete " + Quote(wis) + " 0", dir).exitCode, 1);
  // With no images there is nothing to clamp "0-" to, so this fails rather than doing nothing.
  r = RunCli("blank " + Quote(empty) + " 0-", dir);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("e.wil: the library has no images"), std::string::npos) << r.err;
  // "-3" has no start and is a usage error (2); a missing library file is a run-time failure (1).
  EXPECT_EQ(RunCli("delete " + Quote(lib) + " -3", dir).exitCode, 2);
  EXPECT_EQ(RunCli("delete " + Quote(dir.File("none.wil")) + " 1", dir).exitCode, 1);
}

}  // namespace
}  // namespace ombrelia
