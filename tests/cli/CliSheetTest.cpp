// End-to-end tests of ombrelia-cli sheet and import-sheet.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/CliRunner.h"
#include "support/TestLibraries.h"

namespace ombrelia {
namespace {

using test::Quote;
using test::RunCli;
using test::RunResult;
using test::TempDir;
namespace fs = std::filesystem;

TEST(CliSheet, SheetAndImportBack) {
  TempDir dir;
  std::vector<test::TestImage> images = test::SampleImages(6, 16);
  // Column 0 of each frame is fully transparent and the rest has alpha 200, so the sheet and the
  // import carry partial transparency.
  for (test::TestImage& image : images) image.alpha = [](int x, int) { return uint8_t(x == 0 ? 0 : 200); };
  // The library holds 6 images, numbered 0 to 5.
  const std::string lib = test::WriteTestLibrary(dir, "walk", t_Wzl, 16, images);
  const std::string png = dir.File("walk sheet.png");
  // The range "2-" runs from image 2 to the last one, 2 to 5, giving 4 frames. The JSON atlas is
  // written beside the PNG with the same stem, "walk sheet.json", and Quote keeps the space inside
  // one word.
  RunResult r = RunCli("sheet " + Quote(lib) + " 2- " + Quote(png) + " --json array --padding 1", dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("4 frames written"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::exists(dir.File("walk sheet.json")));

  // Into a copy of the library over images 1 to 4, then appended.
  const std::string copy = dir.File("copy.wzl");
  // Both the .wzl and its .wzx are copied, so the copy has its own pair of files to change.
  fs::copy_file(lib, copy);
  fs::copy_file(fs::path(lib).replace_extension(".wzx"), dir.File("copy.wzx"));
  // --replace 1 writes the 4 frames over images 1 to 4 and leaves the count at 6.
  r = RunCli("import-sheet " + Quote(copy) + " " + Quote(dir.File("walk sheet.json")) + " --replace 1", dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("4 frames imported as images 1-4"), std::string::npos) << r.out;
  // With neither --at nor --replace the frames are appended after the 6 existing images, as images
  // 6 to 9.
  r = RunCli("import-sheet " + Quote(copy) + " " + Quote(dir.File("walk sheet.json")) + " --compress", dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("4 frames imported as images 6-9"), std::string::npos) << r.out;
  auto source = test::OpenTestLibrary(lib);
  auto target = test::OpenTestLibrary(copy);
  // 6 images plus the 4 appended ones.
  ASSERT_EQ(target->ImageCount(), 10);
  // Image 0 is outside both imports, so its point stays the source's.
  EXPECT_EQ(target->GetPoint(0), source->GetPoint(0));
  for (int32_t i = 2; i < 6; ++i) {
    // For i = 2, source image 2 became image 1 through --replace and image 6 through appending.
    // For i = 5, the targets are images 4 and 9.
    EXPECT_EQ(target->GetPoint(i - 1), source->GetPoint(i)) << i;  // replaced from image 1
    EXPECT_EQ(target->GetPoint(i + 4), source->GetPoint(i)) << i;  // appended
  }
}

TEST(CliSheet, Failures) {
  TempDir dir;
  // A library of 3 images, numbered 0 to 2, which the range and --at cases below go past.
  const std::string lib = test::WriteTestLibrary(dir, "a", t_Wil, 8, test::SampleImages(3, 8));
  const std::string png = Quote(dir.File("s.png"));
  // A file holding a single "{", which is not a complete JSON atlas.
  test::WriteFile(dir.File("bad.json"), {'{'});
  const struct {
    std::string args;
    int exitCode;
    std::string error;  // a part of the error line
  } cases[] = {
      {"sheet " + Quote(lib) + " 0-5 " + png, 1, "are not in the library (it has 3 images)"},
      {"sheet " + Quote(lib) + " 0-1 " + png + " --json xml", 2, "--json must be hash or array"},
      {"sheet " + Quote(lib) + " 0-1", 2, "give LIBRARY, RANGE and OUT.png"},
      {"sheet " + Quote(lib) + " 0-1 " + Quote(dir.File("no/such/folder.png")), 1, "folder.png"},
      {"import-sheet " + Quote(lib) + " " + Quote(dir.File("bad.json")), 1, "not a JSON atlas"},
      {"import-sheet " + Quote(lib) + " " + Quote(dir.File("missing.json")), 1, "missing.json"},
      {"import-sheet " + Quote(lib) + " x.json --at 1 --replace 2", 2, "only one of --at and --replace"},
  };
  // Exit 1 marks a library or file problem and 2 marks wrong usage. Either way exactly one error
  // line appears.
  for (const auto& c : cases) {
    const RunResult r = RunCli(c.args, dir);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    EXPECT_EQ(test::Lines(r.err).size(), 1u) << r.err;
  }
  // An import past the library's end fails before anything is written.
  ASSERT_EQ(RunCli("sheet " + Quote(lib) + " 0-1 " + png, dir).exitCode, 0);
  // --at 3 equals the image count of 3, and the import is refused as "image 3 does not exist"
  // instead of appending.
  const RunResult r = RunCli("import-sheet " + Quote(lib) + " " + Quote(dir.File("s.json")) + " --at 3", dir);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("image 3 does not exist"), std::string::npos) << r.err;
  // The library still counts 3 images after the refused import.
  EXPECT_EQ(test::OpenTestLibrary(lib)->ImageCount(), 3);
}

}  // namespace
}  // namespace ombrelia
