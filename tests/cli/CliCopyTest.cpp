// End-to-end tests of ombrelia-cli copy and move.
#include <gtest/gtest.h>

#include "cli/CliRunner.h"
#include "support/Bytes.h"
#include "support/TestLibraries.h"

namespace ombrelia {
namespace {

using test::Quote;
using test::RunCli;
using test::RunResult;
using test::TempDir;

// The offsets of a library's images in order (SampleImages gives each its own).
std::vector<int32_t> OffsetsX(const std::string& path) {
  auto library = test::OpenTestLibrary(path);
  std::vector<int32_t> xs;
  // X alone tells the sample images apart, so comparing these vectors shows which image ended up
  // at which index after a copy or move.
  for (int32_t i = 0; i < library->ImageCount(); ++i) xs.push_back(library->GetPoint(i).X);
  return xs;
}

TEST(CliCopy, CopiesIntoAnotherLibraryAndIntoItself) {
  TempDir dir;
  const std::string src = test::WriteTestLibrary(dir, "src", t_Wzl, 16, test::SampleImages(5, 16));
  const std::string dst = test::WriteTestLibrary(dir, "dst", t_Quilbrent, 16, test::SampleImages(2, 16));
  const std::vector<int32_t> a = OffsetsX(src), b = OffsetsX(dst);
  // The target is a package library, so every copy that is meant to run carries its password.
  const std::string password = " --password " + std::string(test::kPakPassword);

  // "3-" runs from image 3 to the end of the five-image source, so images 3 and 4 go in before the
  // target's image 1, giving b0, a3, a4, b1.
  RunResult r = RunCli("copy " + Quote(src) + " 3- " + Quote(dst) + " --at 1 --compress" + password, dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "2 images copied as images 1-2; the library has 4 images\n");
  EXPECT_EQ(OffsetsX(dst), (std::vector<int32_t>{b[0], a[3], a[4], b[1]}));

  // Copying dst into itself: its images 0-1 (b0, a3) overwrite from index 3, so b1 is replaced and
  // the second image lands past the old end, growing the library from 4 to 5.
  r = RunCli("copy " + Quote(dst) + " 0-1 " + Quote(dst) + " --replace 3" + password, dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(OffsetsX(dst), (std::vector<int32_t>{b[0], a[3], a[4], b[0], a[3]}));

  // Refused: a range outside the source, a place past the target's end, a usage error.
  const auto before = test::ReadFile(dst);
  r = RunCli("copy " + Quote(src) + " 7-9 " + Quote(dst) + password, dir);
  EXPECT_EQ(r.exitCode, 1);
  // The target now has 5 images, so place 9 is past its end.
  r = RunCli("copy " + Quote(src) + " 0 " + Quote(dst) + " --at 9" + password, dir);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("past the end"), std::string::npos) << r.err;
  // Giving both --at and --replace exits 2 even though no password is given, so the clash is
  // reported as a usage error.
  EXPECT_EQ(RunCli("copy " + Quote(src) + " 0 " + Quote(dst) + " --at 1 --replace 1", dir).exitCode, 2);
  // None of the refused commands changed a byte of the target.
  EXPECT_EQ(test::ReadFile(dst), before);
}

TEST(CliMove, MovesARangeInOneSave) {
  TempDir dir;
  const std::string lib = test::WriteTestLibrary(dir, "lib", t_Wil, 8, test::SampleImages(6, 8));
  const std::vector<int32_t> a = OffsetsX(lib);
  // "4-" means images 4-5 of six; moved to place 1, they push images 1-3 down by two.
  RunResult r = RunCli("move " + Quote(lib) + " 4- --to 1", dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "images 4-5 moved to 1-2\n");
  EXPECT_EQ(OffsetsX(lib), (std::vector<int32_t>{a[0], a[4], a[5], a[1], a[2], a[3]}));
  // A valid range with an unreachable place exits 1, not 2.
  EXPECT_EQ(RunCli("move " + Quote(lib) + " 0-2 --to 4", dir).exitCode, 1);
  // Without --to the move is a usage error.
  EXPECT_EQ(RunCli("move " + Quote(lib) + " 0-2", dir).exitCode, 2);
}

}  // namespace
}  // namespace ombrelia
