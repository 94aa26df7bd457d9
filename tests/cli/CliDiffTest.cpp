// End-to-end tests of ombrelia-cli diff.
#include <gtest/gtest.h>

#include "cli/CliRunner.h"
#include "support/TestLibraries.h"

namespace ombrelia {
namespace {

using test::Lines;
using test::Quote;
using test::RunCli;
using test::RunResult;
using test::TempDir;

// Appended to each diff that opens a package library.
const std::string kPassword = std::string(" --password ") + test::kPakPassword;

// A 24-bit picture and the same picture as the library encoders bring it to
// 16 bits (each channel cut to its top 5, 6, 5 bits).
uint32_t Colour24(int x, int y) {
  // Column 0 is black in every row; the other columns vary with x and y in all three channels.
  if (x == 0) return 0;
  return (uint32_t(0x83 + 9 * x) << 16) | (uint32_t(0x45 + 5 * y + x) << 8) | uint32_t(0x27 + x * y);
}
uint32_t Colour16(int x, int y) {
  const uint32_t c = Colour24(x, y);
  // Worked example: Colour24(1, 0) is 0x8C4627; its top 5, 6 and 5 bits are 0x11, 0x11 and 0x04,
  // which pack to 0x8A24.
  return ((c >> 19 & 0x1F) << 11) | ((c >> 10 & 0x3F) << 5) | (c >> 3 & 0x1F);
}

TEST(CliDiff, SameImagesInOtherFormatsAndDepths) {
  TempDir dir;
  const auto images = test::SampleImages(4, 16);
  const std::string wil = test::WriteTestLibrary(dir, "a", t_Wil, 16, images);
  const std::string wzl = test::WriteTestLibrary(dir, "b", t_Wzl, 16, images);
  const std::string pak = test::WriteTestLibrary(dir, "c", t_Quilbrent, 16, images);
  // Each picture is 8x3 at offset 1,2; the 24-bit one goes into a WIL library and its 16-bit cut
  // into a WZL one.
  const std::string deep = test::WriteTestLibrary(dir, "d", t_Wil, 24, {{8, 3, 1, 2, Colour24, {}, false}});
  const std::string shallow = test::WriteTestLibrary(dir, "e", t_Wzl, 16, {{8, 3, 1, 2, Colour16, {}, false}});
  // Flipping 0x0800 changes the lowest red bit of the one pixel at 5,1, the smallest change a
  // 16-bit pixel can take.
  auto changed = [](int x, int y) { return x == 5 && y == 1 ? Colour16(x, y) ^ 0x0800 : Colour16(x, y); };
  const std::string other = test::WriteTestLibrary(dir, "f", t_Quilbrent, 16, {{8, 3, 1, 2, changed, {}, false}});

  // The same images in WIL and WZL give no difference lines, only the count, and nothing on
  // stderr.
  RunResult r = RunCli("diff " + Quote(wil) + " " + Quote(wzl), dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "0 of 4 image numbers differ\n");
  EXPECT_EQ(r.err, "");
  // With --json only differing images print a line and there is no count line, so equal libraries
  // print nothing.
  r = RunCli("diff --json " + Quote(wzl) + " " + Quote(pak) + kPassword, dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "");
  // A 24-bit picture and its 16-bit cut count as equal.
  r = RunCli("diff --json " + Quote(deep) + " " + Quote(shallow), dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "");
  // One changed bit in one pixel is still reported as a pixels difference of image 0.
  r = RunCli("diff " + Quote(deep) + " " + Quote(other) + kPassword, dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "0 pixels A 8x3 at 1,2 B 8x3 at 1,2\n1 of 1 image numbers differ\n");
}

TEST(CliDiff, ReportsWhatDiffers) {
  TempDir dir;
  const auto images = test::SampleImages(6, 16);
  // b keeps only the first five images, so image 5 exists only in a.
  auto changed = std::vector<test::TestImage>(images.begin(), images.begin() + 5);
  changed[0].alpha = [](int, int) { return uint8_t(255); };  // an opaque plane changes nothing
  changed[1].x += 1;
  changed[2].pixel = [p = images[2].pixel](int x, int y) { return x == 1 && y == 1 ? p(x, y) ^ 1 : p(x, y); };
  changed[3].width += 4;
  // A single fully transparent pixel is reported as a pixels difference, unlike the all-opaque
  // plane of image 0.
  changed[4].alpha = [](int x, int y) { return uint8_t(x == 2 && y == 2 ? 0 : 255); };
  const std::string a = test::WriteTestLibrary(dir, "a", t_Wil, 16, images);
  const std::string b = test::WriteTestLibrary(dir, "b", t_Wzl, 16, changed);

  RunResult r = RunCli("diff " + Quote(a) + " " + Quote(b), dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Each line gives the index, what differs, then each side's size and offset; image 0 has no
  // line, and the count covers the image numbers of both sides.
  EXPECT_EQ(r.out,
            "1 offset A 8x4 at -4,15 B 8x4 at -3,15\n"
            "2 pixels A 12x5 at -1,10 B 12x5 at -1,10\n"
            "3 size A 4x6 at 2,5 B 8x6 at 2,5\n"
            "4 pixels A 8x3 at 5,0 B 8x3 at 5,0\n"
            "5 only-in-a\n"
            "5 of 6 image numbers differ\n");

  // Swapping the libraries swaps the a and b sides: image 3 is now 8 wide in a, and image 5 is
  // only-in-b with a null a.
  r = RunCli("diff --json " + Quote(b) + " " + Quote(a), dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto lines = Lines(r.out);
  // Five lines, for images 1-5, so lines[2] is image 3.
  ASSERT_EQ(lines.size(), 5u) << r.out;
  EXPECT_EQ(lines[2],
            "{\"index\":3,\"differs\":[\"size\"],\"a\":{\"width\":8,\"height\":6,\"x\":2,\"y\":5},"
            "\"b\":{\"width\":4,\"height\":6,\"x\":2,\"y\":5}}");
  EXPECT_EQ(lines[4], "{\"index\":5,\"differs\":[\"only-in-b\"],\"a\":null,\"b\":{\"width\":12,\"height\":4,\"x\":8,\"y\":-5}}");
}

TEST(CliDiff, Failures) {
  TempDir dir;
  const std::string a = test::WriteTestLibrary(dir, "a", t_Wil, 8, test::SampleImages(2, 8));
  const std::string pak = test::WriteTestLibrary(dir, "p", t_Quilbrent, 8, test::SampleImages(2, 8));
  test::Bytes damaged(1080, 0);
  test::PutI32At(damaged, 48, 70000);  // a colour count of no depth
  test::WriteFile(dir.File("bad.wil"), damaged);
  const struct {
    std::string args;
    int exitCode;
    std::string error;
  } cases[] = {
      {Quote(dir.File("none.wil")) + " " + Quote(a), 1, "none.wil: no such library file"},
      {Quote(a) + " " + Quote(dir.File("none.wzl")), 1, "none.wzl: no such library file"},
      {Quote(a) + " " + Quote(pak) + " --password wrong", 1, "p.Pak: wrong package password"},
      {Quote(a) + " " + Quote(dir.File("bad.wil")), 1, "bad.wil: not a readable WIL library"},
      {Quote(a), 2, "diff: give two libraries A and B"},
      {Quote(a) + " " + Quote(a) + " --quiet", 2, "diff: unknown option --quiet"},
  };
  // Every failure gives exactly one stderr line and no stdout; problems with the files exit 1,
  // while a missing library argument or an unknown option exits 2.
  for (const auto& c : cases) {
    const RunResult r = RunCli("diff " + c.args, dir);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << c.args << "\n" << r.err;
    EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
    EXPECT_EQ(r.out, "") << c.args;
  }
}

}  // namespace
}  // namespace ombrelia
