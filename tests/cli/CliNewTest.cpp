// End-to-end tests of ombrelia-cli new.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/CliRunner.h"
#include "formats/Quilbrent.h"
#include "support/TestLibraries.h"

namespace ombrelia {
namespace {

using test::Quote;
using test::RunCli;
using test::RunResult;
using test::TempDir;
namespace fs = std::filesystem;

TEST(CliNew, EachKind) {
  TempDir dir;
  // A WIL library created at depth 24 also gets its a.WIX index file beside it.
  RunResult r = RunCli("new " + Quote(dir.File("a.Wil")) + " --kind wil --depth 24", dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(test::OpenTestLibrary(dir.File("a.Wil"))->BitCount(), 24);
  EXPECT_TRUE(fs::exists(dir.File("a.WIX")));
  ASSERT_EQ(RunCli("new " + Quote(dir.File("b.Wzl")) + " --kind wzl", dir).exitCode, 0);
  EXPECT_TRUE(test::OpenTestLibrary(dir.File("b.Wzl"))->IsWritable());
  ASSERT_EQ(RunCli("new " + Quote(dir.File("c.Pak")) + " --kind pak --password pw", dir).exitCode, 0);
  // The package is opened directly and checked with the password given to new.
  TQuilbrent pak(dir.File("c.Pak"));
  pak.InputPassWord("pw");
  EXPECT_TRUE(pak.CheckPassword());
}

TEST(CliNew, ExistingFilesAndFailures) {
  TempDir dir;
  const std::string lib = test::WriteTestLibrary(dir, "a", t_Wil, 8, test::SampleImages(3, 8));
  // An existing file is refused with exit 1 and keeps its three images.
  RunResult r = RunCli("new " + Quote(lib) + " --kind wil", dir);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("a.wil: the file exists (--force replaces it)"), std::string::npos) << r.err;
  EXPECT_EQ(test::OpenTestLibrary(lib)->ImageCount(), 3);
  // --force replaces the library with an empty one of 0 images.
  ASSERT_EQ(RunCli("new " + Quote(lib) + " --kind wil --force", dir).exitCode, 0);
  EXPECT_EQ(test::OpenTestLibrary(lib)->ImageCount(), 0);

  // A path under an existing file cannot be created, so the exit is 1 and the message names x.Wzl.
  r = RunCli("new " + Quote(lib + "/x.Wzl") + " --kind wzl", dir);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("x.Wzl"), std::string::npos) << r.err;
  // Exit 2: --depth given for wzl, an unsupported kind wis, and no --kind at all.
  EXPECT_EQ(RunCli("new " + Quote(dir.File("y.Wzl")) + " --kind wzl --depth 16", dir).exitCode, 2);
  EXPECT_EQ(RunCli("new " + Quote(dir.File("y.Wis")) + " --kind wis", dir).exitCode, 2);
  EXPECT_EQ(RunCli("new " + Quote(dir.File("y.Wil")), dir).exitCode, 2);
}

}  // namespace
}  // namespace ombrelia
