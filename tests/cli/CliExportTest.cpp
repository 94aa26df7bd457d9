// End-to-end tests of ombrelia-cli export.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/CliRunner.h"
#include "pictures/ImageFormat.h"
#include "support/PngFileChecks.h"
#include "support/TestLibraries.h"
#include "transfers/Placements.h"

namespace ombrelia {
namespace {

using test::Quote;
using test::RunCli;
using test::RunResult;
using test::TempDir;
namespace fs = std::filesystem;

TEST(CliExport, RangeAndFormat) {
  TempDir dir;
  const std::string lib = test::WriteTestLibrary(dir, "a", t_Wil, 16, test::SampleImages(5, 16));
  const fs::path out = dir.Path() / "out";
  // "2-" on five images exports images 2-4.
  const RunResult r = RunCli("export " + Quote(lib) + " " + Quote(out.string()) + " --range 2- --format png", dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("3 images written"), std::string::npos) << r.out;
  // File names are the five-digit image number with an upper-case extension, and only the chosen
  // range is written.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(fs::exists(out / (ImageNumberText(i) + ".PNG")), i >= 2) << i;
  // Each exported image gets an offset file named by its number in a Placements folder; sample
  // image 3 sits at 2,5.
  EXPECT_EQ(ReadOffsetFile(out / "Placements" / "00003.txt"), (TPoint{2, 5}));
  TDIB picture;
  // Reading image 4 back shows that the PNG holds the 8-pixel-wide sample picture.
  ASSERT_TRUE(LoadImageFile(out / "00004.PNG", picture, ifAuto));
  EXPECT_EQ(picture.Width(), 8);

  // One image, as BMP by the automatic choice.
  ASSERT_EQ(RunCli("export " + Quote(lib) + " " + Quote(out.string()) + " --range 0", dir).exitCode, 0);
  EXPECT_TRUE(fs::exists(out / "00000.BMP"));
}

// The PNG files of libraries of every depth, and of one with alpha planes,
// pass the strict checks of the whole file.
TEST(CliExport, PngFilesOfEveryDepthAreWholeFiles) {
  TempDir dir;
  std::vector<test::TestImage> withAlpha = test::SampleImages(4, 16);
  // Alpha falls by 30 per column and 1 per row, e.g. 194 at 2,1, so each picture has varying
  // transparency.
  for (test::TestImage& image : withAlpha) image.alpha = [](int x, int y) { return uint8_t(255 - x * 30 - y); };
  // One WIL library for each of the depths 8, 16, 24 and 32, plus a 16-bit WZL with alpha planes.
  const std::string libraries[] = {
      test::WriteTestLibrary(dir, "w8", t_Wil, 8, test::SampleImages(3, 8)),
      test::WriteTestLibrary(dir, "w16", t_Wil, 16, test::SampleImages(3, 16)),
      test::WriteTestLibrary(dir, "w24", t_Wil, 24, test::SampleImages(3, 24)),
      test::WriteTestLibrary(dir, "w32", t_Wil, 32, test::SampleImages(3, 32)),
      test::WriteTestLibrary(dir, "alpha", t_Wzl, 16, withAlpha),
  };
  for (const std::string& lib : libraries) {
    // Each library exports into its own folder, named from its file's stem, e.g. w8-out.
    const fs::path out = dir.Path() / (fs::path(lib).stem().string() + "-out");
    const RunResult r = RunCli("export " + Quote(lib) + " " + Quote(out.string()) + " --format png", dir);
    ASSERT_EQ(r.exitCode, 0) << lib << "\n" << r.err;
    int pictures = 0;
    for (const auto& entry : fs::directory_iterator(out)) {
      // Only PNG files are counted and checked, which leaves out the Placements folder.
      if (entry.path().extension() != ".PNG") continue;
      ++pictures;
      // An empty problem text means the whole file passed the checks.
      EXPECT_EQ(test::PngFileProblem(entry.path()), "") << entry.path();
    }
    // Every image is written: four for the alpha library and three for each of the others.
    EXPECT_EQ(pictures, lib.find("alpha") != std::string::npos ? 4 : 3) << lib;
  }
}

TEST(CliExport, Failures) {
  TempDir dir;
  const std::string lib = test::WriteTestLibrary(dir, "a", t_Wil, 8, test::SampleImages(3, 8));
  const std::string pak = test::WriteTestLibrary(dir, "p", t_Quilbrent, 8, test::SampleImages(3, 8));
  test::Bytes damaged(1080, 0);
  test::PutI32At(damaged, 48, 70000);  // a colour count of no depth
  test::WriteFile(dir.File("bad.wil"), damaged);
  // No failing case should create this folder, which is checked below.
  const std::string out = Quote(dir.File("out"));
  const struct {
    std::string args;
    int exitCode;
    std::string error;  // a part of the error line
  } cases[] = {
      {"export " + Quote(dir.File("missing.wil")) + " " + out, 1, "missing.wil: no such library file"},
      {"export " + Quote(pak) + " " + out + " --password wrong", 1, "p.Pak: wrong package password"},
      {"export " + Quote(dir.File("bad.wil")) + " " + out, 1, "bad.wil: not a readable WIL library"},
      {"export " + Quote(lib) + " " + Quote(lib + "/out"), 1, "cannot make the folder"},
      {"export " + Quote(lib) + " " + out + " --range 2-5", 1, "are not in the library (it has 3 images)"},
      {"export " + Quote(lib) + " " + out + " --range 5-2", 2, "ends before it starts"},
      {"export " + Quote(lib) + " " + out + " --range x", 2, "--range must be"},
      {"export " + Quote(lib) + " " + out + " --format jpg", 2, "--format must be"},
      {"export " + Quote(lib), 2, "give LIBRARY and FOLDER"},
  };
  // Each failing run gives one error line; exit 1 marks a file or write problem, exit 2 bad
  // arguments such as a reversed range, an unknown format or a missing FOLDER; the "cannot make
  // the folder" case puts the output under the library file itself.
  for (const auto& c : cases) {
    const RunResult r = RunCli(c.args, dir);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    EXPECT_EQ(test::Lines(r.err).size(), 1u) << r.err;
  }
  // No failing run wrote a picture into the output folder.
  EXPECT_FALSE(fs::exists(dir.File("out/00000.BMP")));
  // The package opens with its password.
  EXPECT_EQ(RunCli("export " + Quote(pak) + " " + out + " --password " + test::kPakPassword, dir).exitCode, 0);
  // --help exits 0 even without LIBRARY and FOLDER.
  EXPECT_EQ(RunCli("export --help", dir).exitCode, 0);
}

TEST(CliExport, FailedWriteFails) {
  TempDir dir;
  const std::string lib = test::WriteTestLibrary(dir, "a", t_Wil, 8, test::SampleImages(3, 8));
  // A folder named like image 1's output file blocks just that one write.
  fs::create_directories(dir.Path() / "out" / "00001.BMP");  // a folder in the way
  const RunResult r = RunCli("export " + Quote(lib) + " " + Quote(dir.File("out")), dir);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("00001.BMP"), std::string::npos) << r.err;
  // The export goes on past the failed file: the error names it and says how many went unwritten,
  // stdout counts the two that were written, and the exit code is 1.
  EXPECT_NE(r.err.find("(1 of 3 images not written)"), std::string::npos) << r.err;
  EXPECT_EQ(test::Lines(r.err).size(), 1u) << r.err;
  EXPECT_NE(r.out.find("2 images written"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace ombrelia
