// What every subcommand of ombrelia-cli shares: help, version, exit codes,
// one-line errors naming the file or the command, results on standard
// output, progress only on a terminal.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/CliRunner.h"
#include "cli/TerminalRunner.h"
#include "support/TestLibraries.h"

namespace ombrelia {
namespace {

using test::Lines;
using test::Quote;
using test::RunCli;
using test::RunResult;
using test::TempDir;

// Sixteen commands. FailedOperationsExitWith1AndNameTheFile asserts its case table has the same
// count, so a command added here needs a failure case there.
const std::vector<std::string> kCommands = {"info",   "list",    "diff",   "export",    "import", "delete",
                                            "blank",  "offset",  "trim",   "new",       "convert", "passwd",
                                            "passwords", "sheet", "import-sheet", "animate"};

TEST(CliConventions, HelpOfTheToolAndOfEveryCommand) {
  TempDir dir;
  for (const std::string args : {"--help", "-h"}) {
    const RunResult r = RunCli(args, dir);
    EXPECT_EQ(r.exitCode, 0) << args;
    EXPECT_EQ(r.err, "");
    for (const std::string& command : kCommands)
      EXPECT_NE(r.out.find("\n  " + command + " "), std::string::npos) << command << " missing in\n" << r.out;
  }
  for (const std::string& command : kCommands) {
    // The second form puts -h after a positional argument, so help must still win over running the
    // command.
    for (const std::string& args : {command + " --help", command + " some-file -h"}) {
      const RunResult r = RunCli(args, dir);
      EXPECT_EQ(r.exitCode, 0) << args;
      // rfind with position 0 tests that the output starts with the usage line.
      EXPECT_EQ(r.out.rfind("usage: ombrelia-cli ", 0), 0u) << args << ":\n" << r.out;
      EXPECT_NE(r.out.find("ombrelia-cli " + command + " "), std::string::npos) << args << ":\n" << r.out;
      EXPECT_EQ(r.err, "") << args;
    }
  }
  const RunResult r = RunCli("--version", dir);
  EXPECT_EQ(r.exitCode, 0);
  // The version output is exactly the tool name, the compiled-in OMBRELIA_VERSION and one newline.
  EXPECT_EQ(r.out, "ombrelia-cli " OMBRELIA_VERSION "\n");
}

// A failure must show the expected exit code, exactly one stderr line with the tool prefix
// containing part, and nothing on standard output.
void ExpectOneLineError(const RunResult& r, int exitCode, const std::string& part, const std::string& args) {
  EXPECT_EQ(r.exitCode, exitCode) << args << "\n" << r.err;
  EXPECT_EQ(Lines(r.err).size(), 1u) << args << "\n" << r.err;
  EXPECT_EQ(r.err.rfind("ombrelia-cli: ", 0), 0u) << args << "\n" << r.err;
  EXPECT_NE(r.err.find(part), std::string::npos) << args << "\n" << r.err;
  EXPECT_EQ(r.out, "") << args;
}

TEST(CliConventions, UsageErrorsExitWith2) {
  TempDir dir;
  for (const std::string& command : kCommands) {
    const std::string args = command + " --no-such-option";
    // The error names the command after the tool prefix, so each subcommand reports its own
    // unknown options.
    ExpectOneLineError(RunCli(args, dir), 2, "ombrelia-cli: " + command + ": unknown option --no-such-option", args);
  }
  // An empty argument string exercises the case of no command at all.
  ExpectOneLineError(RunCli("", dir), 2, "a COMMAND is missing", "(none)");
  ExpectOneLineError(RunCli("frobnicate", dir), 2, "unknown command \"frobnicate\"", "frobnicate");
}

TEST(CliConventions, FailedOperationsExitWith1AndNameTheFile) {
  TempDir dir;
  // plain.txt is a file, so "plain.txt/a.wil" cannot be created by new, and the error must name
  // that path.
  test::WriteFile(dir.File("plain.txt"), {1, 2, 3});
  const std::string m = dir.File("missing.wil");
  const std::string q = Quote(m);
  const std::string out = Quote(dir.File("out"));
  const struct {
    std::string args;
    std::string file;
  } cases[] = {
      {"info " + q, m},
      {"list " + q, m},
      {"diff " + q + " " + q, m},
      {"export " + q + " " + out, m},
      {"import " + q + " --blank 1", m},
      {"delete " + q + " 0", m},
      {"blank " + q + " 0", m},
      {"offset " + q + " 0", m},
      {"trim " + q + " --all", m},
      {"convert --kind wil-pak " + q + " " + out, m},
      {"passwd " + q + " --new x", m},
      {"passwords list --pak-list " + q, m},
      {"new " + Quote(dir.File("plain.txt/a.wil")) + " --kind wil", dir.File("plain.txt/a.wil")},
      {"sheet " + q + " 0 " + Quote(dir.File("out/a.png")), m},
      {"import-sheet " + q + " " + Quote(dir.File("missing.json")), dir.File("missing.json")},
      {"animate " + q + " 0 " + Quote(dir.File("out/a.gif")), m},
  };
  // One case per command in kCommands.
  ASSERT_EQ(std::size(cases), kCommands.size());
  for (const auto& c : cases) ExpectOneLineError(RunCli(c.args, dir), 1, c.file, c.args);
  // None of the failed commands may have created the out folder that export, convert, sheet and
  // animate were given.
  EXPECT_FALSE(std::filesystem::exists(dir.File("out")));
}

TEST(CliConventions, ResultsThatCannotBeWrittenFail) {
  // Every write to /dev/full fails for lack of space; systems without it skip the test.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  TempDir dir;
  const std::string lib = test::WriteTestLibrary(dir, "a", t_Wil, 8, test::SampleImages(2, 8));
  // The list output goes to /dev/full, so the tool must notice the failed write, name standard
  // output and exit 1.
  const RunResult r = RunCli("list " + Quote(lib) + " >/dev/full", dir);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("standard output"), std::string::npos) << r.err;
}

TEST(CliConventions, ProgressOnlyOnATerminal) {
  TempDir dir;
  const std::string lib = test::WriteTestLibrary(dir, "a", t_Wil, 8, test::SampleImages(3, 8));
  const RunResult r = RunCli("import " + Quote(lib) + " --blank 3", dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Standard error is not a terminal here, so no progress may appear on it.
  EXPECT_EQ(r.err, "");
  // The library started with 2 images, so the 3 blank ones become images 3-5.
  EXPECT_EQ(r.out, "3 blank images imported as images 3-5\n");
  if (!test::TerminalAvailable()) GTEST_SKIP() << "no pseudo-terminals here";
  // The library now has 6 images, and the open range "0-" deletes all of them, so the bar ends at
  // 6/6.
  const auto t = test::RunCliOnTerminal({"delete", lib, "0-"}, {});
  ASSERT_EQ(t.exitCode, 0) << t.screen;
  EXPECT_NE(t.screen.find("[##############################] 6/6"), std::string::npos) << t.screen;
  EXPECT_NE(t.screen.find("deleted images 0-5"), std::string::npos) << t.screen;
}

}  // namespace
}  // namespace ombrelia
