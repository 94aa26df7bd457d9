// End-to-end tests of ombrelia-cli passwords.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "cli/CliRunner.h"
#include "cli/TerminalRunner.h"

namespace ombrelia {
namespace {

using test::Bytes;
using test::Lines;
using test::Quote;
using test::RunCli;
using test::RunResult;
using test::TempDir;

// The text is copied to and from bytes unchanged, with no line-end translation, so the "\r\n"
// endings expected in the list file are checked exactly as written.
void WriteText(const std::string& path, const std::string& text) { test::WriteFile(path, Bytes(text.begin(), text.end())); }
std::string ReadText(const std::string& path) {
  const Bytes bytes = test::ReadFile(path);
  return {bytes.begin(), bytes.end()};
}

TEST(CliPasswords, AddListRemove) {
  TempDir dir;
  const std::string list = dir.File("list.txt");
  // The settings give DefaultPassword=house, and an empty --password falls back to it: "list
  // --show" then prints house for /games/b.Pak.
  WriteText(dir.File("settings.ini"), "[Package]\r\nDefaultPassword=house\r\n");
  // Appended after each action's own arguments, so every step reads and writes this one list and
  // settings file inside dir rather than the program's folder.
  const std::string on = " --pak-list " + Quote(list) + " --settings " + Quote(dir.File("settings.ini"));
  // The steps share the list and run in order, each seeing what the earlier ones left. a.Pak is
  // added and then updated to "two", and A.PAK is a separate entry because names match exactly.
  // "list" masks every password as ******, while "--show" prints each one.
  const struct {
    std::string args;
    std::string out;
  } steps[] = {
      {"add a.Pak --password one", "added a.Pak in " + list + "\n"},       // the list is made
      {"add /games/b.Pak --password ''", "added /games/b.Pak in " + list + "\n"},  // the default password
      {"add a.Pak --password two", "updated a.Pak in " + list + "\n"},
      {"add A.PAK --password three", "added A.PAK in " + list + "\n"},     // names are taken exactly
      {"list", "a.Pak\t******\n/games/b.Pak\t******\nA.PAK\t******\n"},
      {"list --show", "a.Pak\ttwo\n/games/b.Pak\thouse\nA.PAK\tthree\n"},
      {"remove a.Pak", "removed a.Pak from " + list + "\n"},
  };
  // ASSERT stops at the first failing step, since the output of every later step depends on the
  // list it left behind.
  for (const auto& step : steps) {
    const RunResult r = RunCli("passwords " + step.args + on, dir);
    ASSERT_EQ(r.exitCode, 0) << step.args << "\n" << r.err;
    EXPECT_EQ(r.out, step.out) << step.args;
    EXPECT_EQ(r.err, "") << step.args;
  }
  // The file holds name|password lines ending "\r\n". The removed a.Pak is gone, the updated entry
  // did not move, and b.Pak is stored with the default "house" rather than an empty password.
  EXPECT_EQ(ReadText(list), "/games/b.Pak|house\r\nA.PAK|three\r\n");
}

// Without --pak-list and --settings the tool uses the program's folder,
// which OMBRELIA_HOME chooses for it as for the editor.
TEST(CliPasswords, TheProgramFolderComesFromOmbreliaHome) {
  TempDir dir;
  const std::string home = dir.File("home");
  test::SetEnvironment("OMBRELIA_HOME", home);
  const RunResult added = RunCli("passwords add a.Pak --password one", dir);
  const RunResult listed = RunCli("passwords list --show", dir);
  // Cleared before any assertion, so a failing ASSERT_EQ cannot return with OMBRELIA_HOME still
  // set for the tests that run after it in this process.
  test::SetEnvironment("OMBRELIA_HOME", std::nullopt);
  ASSERT_EQ(added.exitCode, 0) << added.err;
  // Joined with std::filesystem so the separator is the platform's own, matching the path the tool
  // prints.
  const std::string made = (std::filesystem::path(home) / "Pak.txt").string();
  EXPECT_EQ(added.out, "added a.Pak in " + made + "\n");
  // A list made in the program's folder starts with its built-in entries.
  EXPECT_NE(ReadText(made).find("\na.Pak|one\r\n"), std::string::npos);
  EXPECT_NE(listed.out.find("\na.Pak\tone\n"), std::string::npos) << listed.out;
}

// Exit code 1 marks a file that is missing or cannot be written, and 2 marks wrong usage. In both
// cases stdout stays empty, stderr has exactly one line, and the list keeps its bytes.
TEST(CliPasswords, FailuresLeaveTheListAsItWas) {
  TempDir dir;
  const std::string list = dir.File("list.txt");
  WriteText(list, "a.Pak|one\r\n");
  const std::string on = " --pak-list " + Quote(list);
  const struct {
    std::string args;
    int exitCode;
    std::string error;
  } cases[] = {
      {"list --pak-list " + Quote(dir.File("none.txt")), 1, "none.txt: no such password list"},
      {"remove b.Pak" + on, 1, "list.txt: no entry b.Pak"},
      {"add b.Pak --password x --pak-list " + Quote(list + "/sub.txt"), 1,
       "sub.txt: the password list could not be written"},
      {"list" + on + " --settings " + Quote(dir.File("none.ini")), 1, "none.ini: no such settings file"},
      {"add b.Pak" + on, 2, "passwords add: --password is missing and there is no terminal"},
      {"add 'b|c.Pak' --password x" + on, 2, "cannot stand in the list"},
      {"add b.Pak --password 'x|y'" + on, 2, "cannot stand in the list"},
      {"list a.Pak" + on, 2, "passwords list takes no FILE"},
      {"add" + on, 2, "passwords add: give one FILE"},
      {"rename a.Pak" + on, 2, "passwords: unknown action \"rename\""},
      {"add b.Pak --show" + on, 2, "--show applies to list only"},
      {"" + on, 2, "passwords: give list, add FILE or remove FILE"},
  };
  for (const auto& c : cases) {
    const RunResult r = RunCli("passwords " + c.args, dir);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << c.args << "\n" << r.err;
    // Lines splits on "\n", so an error text spread over several lines, or repeated, makes this
    // count differ from one.
    EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
    EXPECT_EQ(r.out, "") << c.args;
  }
  EXPECT_EQ(ReadText(list), "a.Pak|one\r\n");
}

TEST(CliPasswords, AddAsksOnTheTerminalWithoutEcho) {
  // Skipped where posix_openpt fails, as it may in a container, and always on Windows.
  if (!test::TerminalAvailable()) GTEST_SKIP() << "no pseudo-terminals here";
  TempDir dir;
  const std::string list = dir.File("list.txt");
  // The arguments are separate words, not shell-quoted. Each answer is typed only once its prompt
  // text has appeared.
  const auto t = test::RunCliOnTerminal({"passwords", "add", "c.Pak", "--pak-list", list},
                                        {{"Password for c.Pak", "hidden-pw"}, {"Type it again", "hidden-pw"}});
  EXPECT_EQ(t.exitCode, 0) << t.screen;
  // Two means both prompts appeared, the second asking for the password again.
  EXPECT_EQ(t.answered, 2u) << t.screen;
  // The password was typed twice but never shows on the screen, so echo was off while both answers
  // were read.
  EXPECT_EQ(t.screen.find("hidden-pw"), std::string::npos) << t.screen;
  EXPECT_EQ(ReadText(list), "c.Pak|hidden-pw\r\n");
}

}  // namespace
}  // namespace ombrelia
