// End-to-end tests of ombrelia-cli list.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>

#include "cli/CliRunner.h"
#include "core/Crc32.h"
#include "support/LibraryFixtures.h"
#include "support/PackageFixtures.h"
#include "support/TestLibraries.h"

namespace ombrelia {
namespace {

using test::Lines;
using test::Quote;
using test::RunCli;
using test::RunResult;
using test::TempDir;

// Gives each pixel a value that changes with both x and y. The fixture is written with it and
// CrcOfRows recomputes the expected CRC with it.
uint32_t Pattern(int x, int y) { return uint32_t(0x1234 + 97 * x + 31 * y); }

// A 16-bit WZL library: a raw image, a compressed one with an alpha plane
// (odd width: padded rows), an empty slot.
std::string MakeLibrary(const TempDir& dir) {
  // The fields are width 4, height 3, x -7, y 20, the pixel function and no alpha function, which
  // the rows below expect back.
  test::TestImage plain{4, 3, -7, 20, Pattern, {}, false};
  // An alpha that rises by 40 per column. This image is the one expected to list as zlib storage
  // with alpha true.
  test::TestImage withAlpha{5, 2, 3, -2, Pattern, [](int x, int) { return uint8_t(40 * x); }, false};
  // The empty slot still counts, as index 2, in every listing below.
  test::TestImage empty;
  empty.empty = true;
  return test::WriteTestLibrary(dir, "a", t_Wzl, 16, {plain, withAlpha, empty});
}

// The crc32 column is expected to cover the padded 16-bit rows, not just the visible pixels.
uint32_t CrcOfRows(int width, int height) {
  const test::Bytes rows = test::PaddedRows(width, height, 16, Pattern);
  return Crc32(rows.data(), rows.size());
}

TEST(CliList, JsonRowsCarryEveryColumn) {
  TempDir dir;
  const std::string lib = MakeLibrary(dir);
  const RunResult r = RunCli("list --json " + Quote(lib), dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const auto lines = Lines(r.out);
  // JSON output has no heading, so three images give exactly three lines.
  ASSERT_EQ(lines.size(), 3u) << r.out;
  char expected[256];
  // bytes 16 + 8 * 3 = 40: 4 pixels of 2 bytes make 8 bytes per row, times 3 rows is 24, plus 16.
  std::snprintf(expected, sizeof expected,
                "{\"index\":0,\"width\":4,\"height\":3,\"x\":-7,\"y\":20,\"bytes\":%d,\"storage\":\"none\","
                "\"alpha\":false,\"crc32\":\"%08x\"}",
                16 + 8 * 3, CrcOfRows(4, 3));
  EXPECT_EQ(lines[0], expected);
  // The compressed size is zlib's affair.
  const std::string second = std::regex_replace(lines[1], std::regex("\"bytes\":[1-9][0-9]*,"), "\"bytes\":N,");
  std::snprintf(expected, sizeof expected,
                "{\"index\":1,\"width\":5,\"height\":2,\"x\":3,\"y\":-2,\"bytes\":N,\"storage\":\"zlib\","
                "\"alpha\":true,\"crc32\":\"%08x\"}",
                CrcOfRows(5, 2));
  EXPECT_EQ(second, expected);
  EXPECT_NE(lines[2].find("\"index\":2,"), std::string::npos) << lines[2];
  // The empty slot gives an empty storage string and alpha false in JSON.
  EXPECT_NE(lines[2].find("\"storage\":\"\",\"alpha\":false"), std::string::npos) << lines[2];
}

TEST(CliList, TableAndRanges) {
  TempDir dir;
  const std::string lib = MakeLibrary(dir);
  RunResult r = RunCli("list " + Quote(lib), dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 4u) << r.out;
  // The heading's column widths match the printf widths used for the rows below.
  EXPECT_EQ(lines[0], " index  width height       x       y      bytes storage alpha    crc32");
  char expected[128];
  std::snprintf(expected, sizeof expected, "%6d %6d %6d %7d %7d %10d %-7s %-5s %08x", 0, 4, 3, -7, 20, 40, "none",
                "no", CrcOfRows(4, 3));
  EXPECT_EQ(lines[1], expected);
  EXPECT_NE(lines[2].find(" zlib    yes "), std::string::npos) << lines[2];
  // In the table, the empty slot shows "-" for storage and "no" for alpha.
  EXPECT_NE(lines[3].find(" -       no "), std::string::npos) << lines[3];

  const struct {
    std::string range;
    std::vector<int> rows;
  } cases[] = {{"1", {1}}, {"0-1", {0, 1}}, {"1-", {1, 2}}, {"2-2", {2}}};
  for (const auto& c : cases) {
    r = RunCli("list --json " + Quote(lib) + " " + c.range, dir);
    ASSERT_EQ(r.exitCode, 0) << c.range << ": " << r.err;
    lines = Lines(r.out);
    ASSERT_EQ(lines.size(), c.rows.size()) << c.range;
    for (size_t i = 0; i < lines.size(); ++i)
      EXPECT_EQ(lines[i].rfind("{\"index\":" + std::to_string(c.rows[i]) + ",", 0), 0u) << c.range;
  }
}

TEST(CliList, RleStorage) {
  TempDir dir;
  // The first entry, whose leading flag is true, is expected to list as rle, and the second, flag
  // false, as none.
  test::WriteWisFixture(dir.File("a.wis"), {{true, 5, 1, 2, 3, {3, 7, 0, 2, 9, 8}}, {false, 4, 1, 0, 0, {1, 2, 3, 4}}});
  const RunResult r = RunCli("list --json " + Quote(dir.File("a.wis")), dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("\"storage\":\"rle\""), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("\"storage\":\"none\""), std::string::npos) << lines[1];
}

TEST(CliList, Failures) {
  TempDir dir;
  const std::string lib = MakeLibrary(dir);
  const std::string pak = test::WriteTestLibrary(dir, "p", t_Quilbrent, 8, test::SampleImages(2, 8));
  // 1080 zero bytes with 70000 at byte 48, a colour count that matches no depth.
  test::Bytes damaged(1080, 0);
  test::PutI32At(damaged, 48, 70000);  // a colour count of no depth
  test::WriteFile(dir.File("bad.wil"), damaged);
  test::WriteFile(dir.File("empty.txt"), {});
  test::PakFixture broken;  // a header without its password check
  broken.checkTextVersion = -1;
  test::WritePakFixture(dir.File("broken.pak"), broken);
  // An empty list leaves only the default password to try.
  const std::string list = " --pak-list " + Quote(dir.File("empty.txt"));
  // Exit 1 is for data problems and exit 2 for bad arguments. Range "3" asks past the last index 2
  // of three images, so it is a data error, whereas "2-1" is a usage error.
  const struct {
    std::string args;
    int exitCode;
    std::string error;
  } cases[] = {
      {Quote(dir.File("none.wzl")), 1, "none.wzl: no such library file"},
      {Quote(pak) + " --password wrong", 1, "p.Pak: wrong package password"},
      {Quote(pak) + list, 1, "p.Pak: wrong package password"},  // the default password, refused
      {Quote(dir.File("bad.wil")), 1, "bad.wil: not a readable WIL library"},
      {Quote(dir.File("broken.pak")) + " --password x", 1, "broken.pak\" is damaged or not a package"},
      {Quote(lib) + " 3", 1, "a.wzl: images 3-3 are not in the library (it has 3 images)"},
      {Quote(lib) + " 2-1", 2, "list: RANGE \"2-1\" ends before it starts"},
      {Quote(lib) + " x", 2, "list: RANGE must be"},
      {Quote(lib) + " 1 2", 2, "list: give FILE and at most one RANGE"},
      {"", 2, "list: FILE is missing"},
  };
  for (const auto& c : cases) {
    const RunResult r = RunCli("list " + c.args, dir);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << c.args << "\n" << r.err;
    // Every failure is one stderr line with nothing on stdout.
    EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
    EXPECT_EQ(r.out, "") << c.args;
  }
  // The right password plus the same empty list succeeds, so the refusal above really came from
  // the default password.
  EXPECT_EQ(RunCli("list " + Quote(pak) + " --password " + test::kPakPassword + list, dir).exitCode, 0);
}

// A header that claims more images than the index holds (here: no index at
// all) is no reason to go through them: the index counts, with a warning.
TEST(CliList, GoesByTheIndexNotByTheHeader) {
  TempDir dir;
  test::Bytes header(64, 0);
  // Byte 44 claims 0x7FFFFFF0 = 2147483632 images, and there is no index file. The list stays
  // empty, exit is 0, and stderr warns instead of the tool walking the claimed count.
  test::PutI32At(header, 44, 0x7FFFFFF0);
  test::WriteFile(dir.File("a.wzl"), header);
  const RunResult r = RunCli("list --json " + Quote(dir.File("a.wzl")), dir);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("a.wzl: its index file is missing"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("the header counts 2147483632 images but the index holds 0"), std::string::npos) << r.err;
}

// An image whose pixels would take more than the bound of the settings
// (MaxImageMB) is reported as unreadable and never decoded.
TEST(CliList, AnImageLargerThanTheBoundIsUnreadable) {
  TempDir dir;
  // 1024 × 1024 pixels at 32 bits is 4,194,304 bytes, about 4 MB: above a 2 MB bound and below an
  // 8 MB one.
  test::TestImage big{1024, 1024, 0, 0, [](int x, int y) { return uint32_t(x * 7 + y) | 1u; }, {}, false};
  const std::string lib = test::WriteTestLibrary(dir, "big", t_Wzl, 32, {big, test::SampleImages(1, 32)[0]});
  for (const auto& [megabytes, unreadable] : {std::pair<int, bool>{2, true}, {8, false}}) {
    const std::string settings = "[Images]\nMaxImageMB=" + std::to_string(megabytes) + "\n";
    // The settings file is rewritten on each pass and handed over with --settings.
    test::WriteFile(dir.File("Settings.ini"), test::Bytes(settings.begin(), settings.end()));
    const RunResult r = RunCli("list --json " + Quote(lib) + " --settings " + Quote(dir.File("Settings.ini")), dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 2u) << r.out;
    EXPECT_EQ(lines[0].find("\"unreadable\":true") != std::string::npos, unreadable) << megabytes << " " << lines[0];
    // The small second image must never be flagged, whichever bound is set.
    EXPECT_EQ(lines[1].find("unreadable"), std::string::npos) << lines[1];
  }
}

}  // namespace
}  // namespace ombrelia
