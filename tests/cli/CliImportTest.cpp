// End-to-end tests of ombrelia-cli import.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cli/CliRunner.h"
#include "pictures/ImageFormat.h"
#include "support/TestLibraries.h"
#include "transfers/Placements.h"

namespace ombrelia {
namespace {

using test::Quote;
using test::RunCli;
using test::RunResult;
using test::TempDir;
namespace fs = std::filesystem;

// Every picture has the same colour and a height of 3, so its width alone tells which picture
// became which image.
void WritePicture(const fs::path& path, int w) {
  TDIB p(w, 3, 24);
  p.Fill(0x336699);
  // An ASSERT in a void helper returns only from the helper; the test records the failure and goes
  // on.
  ASSERT_TRUE(SaveImageFile(path, p, ifAuto));
}

int WidthOf(TGameImages& library, int32_t i) {
  int32_t x = 0, y = 0;
  // Get fills x and y with the offset; only the width is kept.
  return library.Get(i, x, y)->Width();
}

TEST(CliImport, PictureFolderAndBlanks) {
  TempDir dir;
  const std::string lib = test::WriteTestLibrary(dir, "a", t_Wzl, 24, test::SampleImages(4, 24));
  const fs::path in = dir.Path() / "in";
  fs::create_directories(in / "Placements");
  WritePicture(in / "1.png", 10);
  WritePicture(in / "2.bmp", 11);
  // The offset file for the picture named 1, in a Placements folder beside the pictures.
  WriteOffsetFile(in / "Placements" / "1.txt", {-3, 40});

  // One picture before image 1, its offset from its offset file.
  RunResult r = RunCli("import " + Quote(lib) + " " + Quote((in / "1.png").string()) + " --insert-at 1", dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("imported as image 1 at -3,40"), std::string::npos) << r.out;
  // The folder over images 3 and 4, one offset for both.
  r = RunCli("import " + Quote(lib) + " " + Quote(in.string()) + " --overwrite-from 3 --offset 5,-6 --compress", dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("2 pictures imported as images 3-4"), std::string::npos) << r.out;
  // Two blank images at the end.
  r = RunCli("import " + Quote(lib) + " --blank 2", dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;

  auto library = test::OpenTestLibrary(lib);
  ASSERT_EQ(library->ImageCount(), 7);
  EXPECT_EQ(WidthOf(*library, 1), 10);
  EXPECT_EQ(library->GetPoint(1), (TPoint{-3, 40}));
  EXPECT_EQ(WidthOf(*library, 3), 10);
  EXPECT_EQ(WidthOf(*library, 4), 11);
  EXPECT_EQ(library->GetPoint(4), (TPoint{5, -6}));
  // Blank images are 1 pixel wide.
  EXPECT_EQ(WidthOf(*library, 6), 1);
}

TEST(CliImport, Failures) {
  TempDir dir;
  const std::string lib = test::WriteTestLibrary(dir, "a", t_Wil, 8, test::SampleImages(2, 8));
  const std::string wis = test::WriteTestLibrary(dir, "w", t_Wis, 8, test::SampleImages(2, 8));
  const std::string pak = test::WriteTestLibrary(dir, "p", t_Quilbrent, 8, test::SampleImages(2, 8));
  WritePicture(dir.Path() / "p.bmp", 8);
  test::WriteFile(dir.File("bad.png"), {1, 2, 3});
  const std::string pic = Quote(dir.File("p.bmp"));
  const test::Bytes before = test::ReadFile(lib);
  const struct {
    std::string args;
    int exitCode;
    std::string error;
  } cases[] = {
      {"import " + Quote(lib) + " " + Quote(dir.File("none.png")), 1, "none.png: no such picture file or folder"},
      {"import " + Quote(lib) + " " + Quote(dir.File("bad.png")), 1, "bad.png: not a readable PNG picture"},
      {"import " + Quote(dir.File("none.wil")) + " " + pic, 1, "none.wil: no such library file"},
      {"import " + Quote(wis) + " " + pic, 1, "WIS libraries cannot be edited"},
      {"import " + Quote(pak) + " " + pic + " --password wrong", 1, "p.Pak: wrong package password"},
      {"import " + Quote(lib) + " " + pic + " --insert-at 2", 1, "image 2 does not exist"},
      {"import " + Quote(lib) + " " + pic + " --offset 1", 2, "--offset must be X,Y"},
      {"import " + Quote(lib) + " " + pic + " --append --insert-at 0", 2, "only one of"},
      {"import " + Quote(lib) + " " + pic + " --blank 2", 2, "either a PICTURE or FOLDER"},
  };
  // Exit 1 covers missing, unreadable or uneditable files, a wrong password and an insert point
  // that does not exist; exit 2 covers a malformed --offset, two placement options, and a picture
  // given together with --blank.
  for (const auto& c : cases) {
    const RunResult r = RunCli(c.args, dir);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
  }
  // None of the refused imports changed a byte of the library.
  EXPECT_EQ(test::ReadFile(lib), before);
}

// A library that cannot be written: files may not grow.
TEST(CliImport, AFailedWriteChangesNothing) {
  TempDir dir;
  const std::string lib = test::WriteTestLibrary(dir, "a", t_Wil, 8, test::SampleImages(2, 8));
  WritePicture(dir.Path() / "p.bmp", 8);
  const std::string pic = Quote(dir.File("p.bmp"));
  const test::Bytes before = test::ReadFile(lib);
  RunResult r;
  // The import runs under a file size limit of 1100 bytes, so writing the grown library fails.
  test::WithFileSizeLimit(1100, [&] { r = RunCli("import " + Quote(lib) + " " + pic, dir); });
  EXPECT_EQ(r.exitCode, 1);
  // The error names the library, and its bytes are unchanged after the failed save.
  EXPECT_NE(r.err.find("a.wil"), std::string::npos) << r.err;
  EXPECT_EQ(test::ReadFile(lib), before);
}

}  // namespace
}  // namespace ombrelia
