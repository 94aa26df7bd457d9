// End-to-end tests of ombrelia-cli: the built binary run on temporary folders.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <string>

#include "cli/CliRunner.h"
#include "core/Crc32.h"
#include "formats/Wil.h"
#include "support/LibraryFixtures.h"
#include "support/PackageFixtures.h"
#include "support/TempDir.h"

namespace ombrelia {
namespace {

using test::Lines;
using test::Quote;
using test::RunCli;
using test::RunResult;
using test::TempDir;

// A 16-bit library with a picture, a blank image and another picture.
std::string MakeLibrary(const TempDir& dir) {
  // Sets the colour count to 65536, which the info output is expected to report as depth 16 on its
  // third line. Each WilImage gives width, height, x, y and then pixel rows, as the checks below
  // read them back: the first image is 3×2 at (-4, 7), the third is 5×5 at (100, -200).
  test::WilFixture f;
  f.colorCount = 65536;
  f.images = {test::WilImage{3, 2, -4, 7, test::PaddedRows(3, 2, 16, [](int x, int y) { return uint32_t(x + y + 1); })},
              test::WilImage{1, 1, 0, 0, {}},
              test::WilImage{5, 5, 100, -200, test::PaddedRows(5, 5, 16, [](int x, int) { return uint32_t(x); })}};
  const std::string path = dir.File("Hum.wil");
  WriteWilFixture(path, f);
  return path;
}

TEST(CliInfo, PrintsTheLibraryAndARowPerImage) {
  TempDir dir;
  const std::string path = MakeLibrary(dir);
  const RunResult r = RunCli("info " + Quote(path), dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 8u) << r.out;
  EXPECT_NE(lines[1].find("WIL"), std::string::npos);
  EXPECT_NE(lines[2].find("16"), std::string::npos);
  EXPECT_NE(lines[3].find("3"), std::string::npos);

  // The same pixel function as in MakeLibrary rebuilds the stored rows, so the CRC printed in the
  // last column can be recomputed here.
  const std::vector<uint8_t> pixels = test::PaddedRows(3, 2, 16, [](int x, int y) { return uint32_t(x + y + 1); });
  char expected[128];
  // The bytes column is expected to be a fixed 8 plus the 16 bytes of padded rows. The blank 1×1
  // image below, with no pixel bytes, shows that same 8 on its own.
  std::snprintf(expected, sizeof expected, "%6d %6d %6d %7d %7d %10d %08x", 0, 3, 2, -4, 7, 8 + 16,
                Crc32(pixels.data(), pixels.size()));
  EXPECT_EQ(lines[5], expected);
  // The blank row is parsed as numbers instead of being compared whole, so its CRC column is left
  // unchecked.
  std::istringstream blank(lines[6]);
  int index, width, height, x, y, bytes;
  blank >> index >> width >> height >> x >> y >> bytes;
  EXPECT_EQ((std::array<int, 6>{index, width, height, x, y, bytes}), (std::array<int, 6>{1, 1, 1, 0, 0, 8}));
}

TEST(CliInfo, JsonPrintsOneObjectPerLine) {
  TempDir dir;
  const std::string path = MakeLibrary(dir);
  const RunResult r = RunCli("info --json " + Quote(path), dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto lines = Lines(r.out);
  // One object describes the library, then there is one object for each of the three images.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[0].find("\"format\":\"WIL\""), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("\"images\":3"), std::string::npos);
  // lines[3] is image 2, whose position (100, -200) is the one written in MakeLibrary.
  EXPECT_NE(lines[3].find("\"index\":2,\"width\":5,\"height\":5,\"x\":100,\"y\":-200"), std::string::npos)
      << lines[3];
  for (const auto& line : lines) EXPECT_TRUE(line.front() == '{' && line.back() == '}') << line;
}

TEST(CliInfo, ReadsWisLibraries) {
  TempDir dir;
  // The expected width 8, height 1 and bytes 18 are what the WIS reader makes of this fixture
  // entry. The test only records them.
  test::WriteWisFixture(dir.File("a.WIS"), {{true, 5, 1, 2, 3, {3, 7, 0, 2, 9, 8}}});
  const RunResult r = RunCli("info --json " + Quote(dir.File("a.WIS")), dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("\"format\":\"WIS\""), std::string::npos);
  EXPECT_NE(r.out.find("\"width\":8,\"height\":1,\"x\":2,\"y\":3,\"bytes\":18"), std::string::npos) << r.out;
}

TEST(CliInfo, FailuresNameTheFileAndSetTheExitCode) {
  TempDir dir;
  test::WilFixture f;
  // A colour count that maps to no depth makes the file unreadable, so info exits 1 and names
  // bad.wil.
  f.colorCount = 131072;  // no such depth
  WriteWilFixture(dir.File("bad.wil"), f);
  struct Case {
    std::string args;
    int exitCode;
    std::string message;
  };
  // Exit 1 is for files that cannot be read, including a folder passed as FILE. Exit 2 is for
  // faulty command lines, and each message names the file or the faulty word.
  const std::vector<Case> cases = {
      {"info " + Quote(dir.File("missing.wil")), 1, "missing.wil"},
      {"info " + Quote(dir.File("bad.wil")), 1, "bad.wil"},
      {"info " + Quote(dir.Path().string()), 1, "no such library file"},
      {"info", 2, "FILE is missing"},
      {"info --bogus x.wil", 2, "--bogus"},
      {"frobnicate", 2, "unknown command"},
  };
  for (const Case& c : cases) {
    const RunResult r = RunCli(c.args, dir);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    // Exactly one newline on stderr means every failure is reported as a single line.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

TEST(CliInfo, PackagesTakeTheirPasswordFromTheOptionTheListOrTheDefault) {
  TempDir dir;
  test::PakFixture f;
  // One 4×4 image whose data is 16 bytes of value 1, written twice under two passwords.
  f.images = {test::PakImage{false, 3, 0, 0, 0, 4, 4, 0, 0, test::Bytes(16, 1)}};
  f.password = "secret";
  test::WritePakFixture(dir.File("a.pak"), f);
  // d.pak is locked with the password the tool falls back to when neither --password nor a list
  // entry gives one.
  f.password = "torvelink";
  test::WritePakFixture(dir.File("d.pak"), f);
  // A list line is the package name, a bar and the password, ended by CRLF.
  const std::string list = "a.pak|secret\r\n";
  test::WriteFile(dir.File("list.txt"), test::Bytes(list.begin(), list.end()));
  test::WriteFile(dir.File("empty.txt"), {});

  struct Case {
    std::string args;
    int exitCode;
  };
  // a.pak opens by option or by its list entry. d.pak opens with an empty list through the
  // default. a.pak fails with a wrong password, an empty list or a missing list file, and a bare
  // --password is a usage error.
  const std::vector<Case> cases = {
      {"--password secret " + Quote(dir.File("a.pak")), 0},
      {"--pak-list " + Quote(dir.File("list.txt")) + " " + Quote(dir.File("a.pak")), 0},
      {"--pak-list " + Quote(dir.File("empty.txt")) + " " + Quote(dir.File("d.pak")), 0},
      {"--password wrong " + Quote(dir.File("a.pak")), 1},
      {"--pak-list " + Quote(dir.File("empty.txt")) + " " + Quote(dir.File("a.pak")), 1},
      {"--pak-list " + Quote(dir.File("none.txt")) + " " + Quote(dir.File("a.pak")), 1},
      {"--password", 2},
  };
  for (const Case& c : cases) {
    const RunResult r = RunCli("info --json " + c.args, dir);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args << ": " << r.err;
    if (c.exitCode == 0) {
      EXPECT_NE(r.out.find("\"format\":\"PAK\""), std::string::npos) << r.out;
      EXPECT_NE(r.out.find("\"width\":4,\"height\":4"), std::string::npos) << r.out;
    } else if (c.exitCode == 1) {
      EXPECT_NE(r.err.find(".pak"), std::string::npos) << r.err;
    }
  }
  // The wrong password is named in the message itself, not just signalled by the exit code.
  EXPECT_NE(RunCli("info --password wrong " + Quote(dir.File("a.pak")), dir).err.find("wrong package password"),
            std::string::npos);
}

TEST(CliInfo, HelpAndVersion) {
  TempDir dir;
  // Each form must exit 0 and print something on stdout.
  for (const std::string args : {"--help", "info --help", "--version"}) {
    const RunResult r = RunCli(args, dir);
    EXPECT_EQ(r.exitCode, 0) << args;
    EXPECT_FALSE(r.out.empty()) << args;
  }
}

}  // namespace
}  // namespace ombrelia
