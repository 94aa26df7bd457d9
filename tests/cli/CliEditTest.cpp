// End-to-end tests of ombrelia-cli delete, blank, offset and trim.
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
  // Nothing lies past the end to delete, so the range clamps to 9-9 and 10 images become 9.
  EXPECT_EQ(r.out, "deleted images 9-9; the library has 9 images\n");
  r = RunCli("blank " + Quote(lib) + " 2-4", dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto library = test::OpenTestLibrary(lib);
  ASSERT_EQ(library->ImageCount(), 9);
  int32_t x = 0, y = 0;
  // Blanked image 3 is 1 pixel wide; image 5, untouched, keeps its 12.
  EXPECT_EQ(library->Get(3, x, y)->Width(), 1);
  EXPECT_EQ(library->Get(5, x, y)->Width(), 12);

  const std::string wis = test::WriteTestLibrary(dir, "w", t_Wis, 8, test::SampleImages(2, 8));
  const std::string empty = test::WriteTestLibrary(dir, "e", t_Wil, 8, {});
  // Exit code 1 marks a library the command cannot work on (a WIS file, an empty library, a
  // missing file); exit code 2 marks bad arguments such as "-3".
  EXPECT_EQ(RunCli("delete " + Quote(wis) + " 0", dir).exitCode, 1);
  r = RunCli("blank " + Quote(empty) + " 0-", dir);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("e.wil: the library has no images"), std::string::npos) << r.err;
  EXPECT_EQ(RunCli("delete " + Quote(lib) + " -3", dir).exitCode, 2);
  EXPECT_EQ(RunCli("delete " + Quote(dir.File("none.wil")) + " 1", dir).exitCode, 1);
}

TEST(CliOffset, ShowAndSet) {
  TempDir dir;
  const std::string lib = test::WriteTestLibrary(dir, "a", t_Quilbrent, 8, test::SampleImages(4, 8));
  const std::string pw = " --password " + std::string(test::kPakPassword);
  // Without --set, offset prints the index, X and Y of the image.
  RunResult r = RunCli("offset " + Quote(lib) + " 3" + pw, dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "3 2 5\n");
  // With --set the new offset is written and echoed in the same form, and reopening the library
  // shows it saved.
  r = RunCli("offset " + Quote(lib) + " 3 --set -10,25" + pw, dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "3 -10 25\n");
  EXPECT_EQ(test::OpenTestLibrary(lib)->GetPoint(3), (TPoint{-10, 25}));

  // Index 4 is past the last of four images (exit 1); an X of 40000 is refused as a bad argument
  // (2); a wrong password fails when the library is opened (1).
  EXPECT_EQ(RunCli("offset " + Quote(lib) + " 4" + pw, dir).exitCode, 1);
  EXPECT_EQ(RunCli("offset " + Quote(lib) + " 1 --set 40000,0" + pw, dir).exitCode, 2);
  EXPECT_EQ(RunCli("offset " + Quote(lib) + " 1 --password nope", dir).exitCode, 1);
}

TEST(CliTrim, OneAndAll) {
  TempDir dir;
  // A 12x10 picture at 5,6 whose pixels are non-zero only in columns 2-9 and rows 2-7, so it has a
  // border to trim; it is added twice, as images 3 and 4.
  test::TestImage bordered{12, 10, 5, 6, [](int x, int y) { return uint32_t(x >= 2 && x < 10 && y >= 2 && y < 8); },
                           {}, false};
  std::vector<test::TestImage> images = test::SampleImages(3, 8);
  images.push_back(bordered);
  images.push_back(bordered);
  const std::string lib = test::WriteTestLibrary(dir, "a", t_Wil, 8, images);

  RunResult r = RunCli("trim " + Quote(lib) + " 3", dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "image 3 trimmed\n");
  // Trimming moves the offset from 5,6 to 6,7.
  EXPECT_EQ(test::OpenTestLibrary(lib)->GetPoint(3), (TPoint{6, 7}));
  // A second trim of the same image finds nothing left to remove.
  r = RunCli("trim " + Quote(lib) + " 3", dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "image 3 has no border to trim\n");
  // --all goes over all five images; image 3 was trimmed by the runs above, so it does not count
  // again.
  r = RunCli("trim " + Quote(lib) + " --all", dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The samples keep their one empty column: only image 4 changes.
  EXPECT_EQ(r.out, "1 of 5 images trimmed\n");

  // Index 5 is past the end of five images (exit 1); giving neither an index nor --all is a usage
  // error (2).
  EXPECT_EQ(RunCli("trim " + Quote(lib) + " 5", dir).exitCode, 1);
  EXPECT_EQ(RunCli("trim " + Quote(lib), dir).exitCode, 2);
}

}  // namespace
}  // namespace ombrelia
