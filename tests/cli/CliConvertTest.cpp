// End-to-end tests of ombrelia-cli convert.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/CliRunner.h"
#include "formats/Quilbrent.h"
#include "formats/Wzl.h"
#include "support/LibraryFixtures.h"

namespace ombrelia {
namespace {

using test::Quote;
using test::RunCli;
using test::RunResult;
using test::TempDir;
namespace fs = std::filesystem;

// The written file is 112 bytes (Failures checks 64 + 16 + 32), and its single image's offset
// converts to (1,2).
void WriteWzl(const std::string& path) {
  test::WriteWzlFixture(path, {test::WzlBlock{false, 3, 8, 4, 1, 2, 0, test::Bytes(32, 5)}});
}

TEST(CliConvert, OneFileAndAFolder) {
  TempDir dir;
  fs::create_directory(dir.File("src"));
  WriteWzl(dir.File("src/x.wzl"));
  // The upper-case extension is still picked up, giving y.Pak.
  WriteWzl(dir.File("src/y.WZL"));
  test::WilFixture f;
  f.images = {test::WilImage{4, 4, 3, 3, test::Bytes(16, 7)}};
  // z.wil is not a wzl source, so the folder conversion writes only two files.
  WriteWilFixture(dir.File("src/z.wil"), f);

  RunResult r = RunCli("convert --kind wzl-pak --password pw " + Quote(dir.File("src")) + " " + Quote(dir.File("out")), dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir.File("out/x.Pak")));
  EXPECT_TRUE(fs::exists(dir.File("out/y.Pak")));
  // Exactly two entries: nothing was written for z.wil.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.File("out")), {}), 2);
  EXPECT_NE(r.out.find("2 of 2 files converted"), std::string::npos) << r.out;
  TQuilbrent pak(dir.File("out/y.Pak"));
  // The password has to be supplied before CheckPassword and Initialize can read the converted
  // file.
  pak.InputPassWord("pw");
  ASSERT_TRUE(pak.CheckPassword());
  pak.Initialize();
  EXPECT_EQ(pak.GetPoint(0), (TPoint{1, 2}));

  r = RunCli("convert --kind wil-wzl --compress " + Quote(dir.File("src/z.wil")) + " " + Quote(dir.File("z.Wzl")), dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  TWzl wzl(dir.File("z.Wzl"));
  wzl.Initialize();
  ASSERT_EQ(wzl.RecordCount(), 1);
  // The WilImage's third and fourth values (3,3) come back as the offset.
  EXPECT_EQ(wzl.GetPoint(0), (TPoint{3, 3}));
  // The wil-wzl conversion writes a .wzx file beside the .Wzl target.
  EXPECT_TRUE(fs::exists(dir.File("z.wzx")));

  // A target folder for one file: named after the source.
  r = RunCli("convert --kind wil-pak " + Quote(dir.File("src/z.wil")) + " " + Quote(dir.File("out")), dir);
  // out now exists, so a single source goes into it under the source's own name.
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir.File("out/z.Pak")));
}

TEST(CliConvert, Failures) {
  TempDir dir;
  // 64 bytes of 0xFF do not form a valid wil library.
  test::WriteFile(dir.File("bad.wil"), test::Bytes(64, 0xFF));
  WriteWzl(dir.File("a.wzl"));
  struct Case {
    std::string args;
    int exitCode;
    std::string message;
  };
  // Exit 1 covers files that fail and exit 2 covers misuse of the command line; each case names
  // the text its one error must contain.
  const std::vector<Case> cases = {
      {"--kind wil-pak " + Quote(dir.File("none.wil")) + " x.Pak", 1, "none.wil"},
      {"--kind wil-pak " + Quote(dir.File("bad.wil")) + " " + Quote(dir.File("bad.Pak")), 1, "bad.wil"},
      {"--kind wzl-pak " + Quote(dir.File("a.wzl")) + " " + Quote(dir.File("a.wzl")), 1, "the source itself"},
      {"--kind wzl-pak " + Quote(dir.File("a.wzl")) + " " + Quote(dir.File("a.wzl") + "/sub/x.Pak"), 1, "a.wzl"},
      {"--kind wil-zip a b", 2, "--kind"},
      {Quote(dir.File("a.wzl")) + " b", 2, "--kind is missing"},
      {"--kind wil-pak onlyone", 2, "SOURCE and TARGET"},
  };
  for (const Case& c : cases) {
    const RunResult r = RunCli("convert " + c.args, dir);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
  }
  // A refused source leaves no partial target behind.
  EXPECT_FALSE(fs::exists(dir.File("bad.Pak")));
  // a.wzl keeps its written size after being both source and target.
  EXPECT_EQ(test::ReadFile(dir.File("a.wzl")).size(), 64u + 16 + 32);  // the source is untouched
}

// A file of another kind is refused with one line naming it and the kind
// expected, nothing written; a folder conversion goes on with the next file
// and ends with the count of failures.
TEST(CliConvert, AFileOfTheWrongKindIsRefused) {
  TempDir dir;
  test::WilFixture f;
  f.images = {test::WilImage{4, 4, 3, 3, test::Bytes(16, 7)}};
  WriteWilFixture(dir.File("Hum.wil"), f);
  // wis-pak expects a WIS library, so the wil file is refused by its kind.
  RunResult r = RunCli("convert --kind wis-pak " + Quote(dir.File("Hum.wil")) + " " + Quote(dir.File("Hum.Pak")), dir);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(test::Lines(r.err).size(), 1u) << r.err;
  EXPECT_NE(r.err.find("Hum.wil"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("not a WIS library"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(fs::exists(dir.File("Hum.Pak")));

  fs::create_directory(dir.File("src"));
  WriteWzl(dir.File("src/a.wzl"));
  test::WriteFile(dir.File("src/b.wzl"), test::Bytes(300, 0x41));  // no index beside it
  WriteWzl(dir.File("src/c.wzl"));
  r = RunCli("convert --kind wzl-pak " + Quote(dir.File("src")) + " " + Quote(dir.File("out")), dir);
  EXPECT_EQ(r.exitCode, 1);
  // The summary of converted files goes to standard output even though the exit code is 1; the
  // failures go to standard error, one line per file followed by a count line.
  EXPECT_NE(r.out.find("2 of 3 files converted"), std::string::npos) << r.out;
  const auto errors = test::Lines(r.err);
  ASSERT_EQ(errors.size(), 2u) << r.err;
  EXPECT_NE(errors[0].find("b.wzl"), std::string::npos) << r.err;
  EXPECT_NE(errors[1].find("1 of 3 files could not be converted"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(dir.File("out/a.Pak")));
  EXPECT_TRUE(fs::exists(dir.File("out/c.Pak")));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.File("out")), {}), 2);
}

}  // namespace
}  // namespace ombrelia
