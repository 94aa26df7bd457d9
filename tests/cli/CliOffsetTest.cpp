// End-to-end tests of ombrelia-cli offset.
#include <gtest/gtest.h>

#include "cli/CliRunner.h"
#include "support/TestLibraries.h"

namespace ombrelia {
namespace {

using test::Quote;
using test::RunCli;
using test::RunResult;
using test::TempDir;

TEST(CliOffset, ShowAndSet) {
  TempDir dir;
  // Four images, so the valid indexes are 0 to 3.
  const std::string lib = test::WriteTestLibrary(dir, "a", t_Quilbrent, 8, test::SampleImages(4, 8));
  const std::string pw = " --password " + std::string(test::kPakPassword);
  RunResult r = RunCli("offset " + Quote(lib) + " 3" + pw, dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Output is the index and then x and y, separated by spaces.
  EXPECT_EQ(r.out, "3 2 5\n");
  // --set takes "x,y", prints the new values and writes them, as the reopened library confirms.
  r = RunCli("offset " + Quote(lib) + " 3 --set -10,25" + pw, dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "3 -10 25\n");
  EXPECT_EQ(test::OpenTestLibrary(lib)->GetPoint(3), (TPoint{-10, 25}));

  // Index 4 is past the end and gives exit 1. The 40000 coordinate is refused as a usage error
  // with exit 2. A wrong password gives exit 1.
  EXPECT_EQ(RunCli("offset " + Quote(lib) + " 4" + pw, dir).exitCode, 1);
  EXPECT_EQ(RunCli("offset " + Quote(lib) + " 1 --set 40000,0" + pw, dir).exitCode, 2);
  EXPECT_EQ(RunCli("offset " + Quote(lib) + " 1 --password nope", dir).exitCode, 1);
}

}  // namespace
}  // namespace ombrelia
