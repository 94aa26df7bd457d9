// End-to-end tests of ombrelia-cli passwd.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/CliRunner.h"
#include "cli/TerminalRunner.h"
#include "formats/Quilbrent.h"
#include "support/TestLibraries.h"

namespace ombrelia {
namespace {

using test::Bytes;
using test::Lines;
using test::Quote;
using test::RunCli;
using test::RunResult;
using test::TempDir;
namespace fs = std::filesystem;

// True when the password passes the package's check. No images are read.
bool Opens(const std::string& package, const std::string& password) {
  TQuilbrent pak(package);
  pak.InputPassWord(password);
  return pak.CheckPassword();
}

void WriteText(const std::string& path, const std::string& text) { test::WriteFile(path, Bytes(text.begin(), text.end())); }
// Bytes become a string unchanged, so CRLF line ends are compared exactly.
std::string ReadText(const std::string& path) {
  const Bytes bytes = test::ReadFile(path);
  return {bytes.begin(), bytes.end()};
}

// The images of a package as list prints them.
std::string Images(const std::string& package, const std::string& password, const TempDir& dir) {
  // The stdout of list --json. Comparing it before and after shows the images survive a password
  // change.
  return RunCli("list --json " + Quote(package) + " --password " + Quote(password), dir).out;
}

TEST(CliPasswd, ChangesThePasswordAndTheFirstListEntryOfThePackage) {
  TempDir dir;
  const std::string pak = test::WriteTestLibrary(dir, "p", t_Quilbrent, 8, test::SampleImages(3, 8));
  const std::string list = dir.File("list.txt");
  // Only the second entry names this package, with a different folder and case, and it is the one
  // updated. The third, p.Pak|stale, is a later entry for the same name and stays as it is.
  WriteText(list, "x/other.Pak|a\r\n/far/away/P.PAK|secret\r\np.Pak|stale\r\n");
  const Bytes original = test::ReadFile(pak);
  const std::string images = Images(pak, "secret", dir);
  ASSERT_NE(images, "");

  // The old password from the list.
  RunResult r = RunCli("passwd " + Quote(pak) + " --pak-list " + Quote(list) + " --new fresh --backup", dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("password changed"), std::string::npos) << r.out;
  EXPECT_TRUE(Opens(pak, "fresh"));
  EXPECT_FALSE(Opens(pak, "secret"));
  EXPECT_EQ(Images(pak, "fresh", dir), images);
  EXPECT_EQ(test::ReadFile(pak + ".bak"), original);
  EXPECT_EQ(ReadText(list), "x/other.Pak|a\r\n/far/away/P.PAK|fresh\r\np.Pak|stale\r\n");

  // Empty: the default password, in the package and in the list.
  r = RunCli("passwd " + Quote(pak) + " --pak-list " + Quote(list) + " --password fresh --new ''", dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Opens(pak, "torvelink"));
  EXPECT_EQ(ReadText(list), "x/other.Pak|a\r\n/far/away/P.PAK|torvelink\r\np.Pak|stale\r\n");

  // A list without an entry of the package stays as it is.
  WriteText(list, "q.Pak|zzz\r\n");
  r = RunCli("passwd " + Quote(pak) + " --pak-list " + Quote(list) + " --password torvelink --new n2", dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Opens(pak, "n2"));
  EXPECT_EQ(ReadText(list), "q.Pak|zzz\r\n");
}

TEST(CliPasswd, FailuresChangeNothing) {
  TempDir dir;
  const std::string pak = test::WriteTestLibrary(dir, "p", t_Quilbrent, 8, test::SampleImages(3, 8));
  const std::string wil = test::WriteTestLibrary(dir, "w", t_Wil, 8, test::SampleImages(1, 8));
  Bytes garbled = test::ReadFile(pak);
  // Flips bytes 40 to 79 with 0x5A, inside the enciphered header.
  for (size_t i = 40; i < 80; ++i) garbled[i] ^= 0x5A;  // within the enciphered header
  test::WriteFile(dir.File("g.Pak"), garbled);
  // 300 bytes of value 7 carry no package signature.
  test::WriteFile(dir.File("n.Pak"), Bytes(300, 7));  // no package signature
  const std::string list = dir.File("list.txt");
  WriteText(list, "p.Pak|secret\r\n");
  const Bytes original = test::ReadFile(pak);
  const std::string options = " --pak-list " + Quote(list);
  // The list option is put in front of every case. Argument errors exit 2, and --new with no
  // terminal to ask on is one of them.
  const struct {
    std::string args;
    int exitCode;
    std::string error;
  } cases[] = {
      {Quote(dir.File("none.Pak")) + " --new x", 1, "none.Pak: no such package file"},
      {Quote(wil) + " --new x", 1, "w.wil: not a package"},
      {Quote(dir.File("n.Pak")) + " --new x", 1, "n.Pak: not a package"},
      {Quote(pak) + " --password wrong --new x", 1, "p.Pak: wrong package password"},
      // A garbled header takes no password: damaged, not a wrong password.
      {Quote(dir.File("g.Pak")) + " --password secret --new x", 1, "g.Pak\" is damaged or not a package"},
      {Quote(pak), 2, "passwd: --new is missing and there is no terminal"},
      {"--new x", 2, "passwd: give one package FILE"},
      {Quote(pak) + " --new", 2, "--new needs a value"},
      {Quote(pak) + " --new x --force", 2, "passwd: unknown option --force"},
  };
  for (const auto& c : cases) {
    const RunResult r = RunCli("passwd" + options + " " + c.args, dir);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << c.args << "\n" << r.err;
    EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
    EXPECT_EQ(r.out, "") << c.args;
  }
  // After all the failures, the package, the garbled copy and the list are unchanged.
  EXPECT_EQ(test::ReadFile(pak), original);
  EXPECT_EQ(test::ReadFile(dir.File("g.Pak")), garbled);
  EXPECT_EQ(ReadText(list), "p.Pak|secret\r\n");
}

// A backup that cannot be made, and a package that cannot be written: the
// package keeps its password and its bytes, no incomplete backup or
// half-written package is left, the list is untouched.
TEST(CliPasswd, AFailedWriteChangesNothing) {
  TempDir dir;
  const std::string pak = test::WriteTestLibrary(dir, "p", t_Quilbrent, 8, test::SampleImages(6, 8));
  const std::string list = dir.File("list.txt");
  WriteText(list, "p.Pak|secret\r\n");
  const Bytes original = test::ReadFile(pak);
  const std::string command = "passwd " + Quote(pak) + " --pak-list " + Quote(list) + " --new fresh";
  // Sorted file names at the top of the folder, for comparing before and after.
  auto files = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.Path())) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const auto before = files();

  // A folder in the backup's place makes writing the backup fail.
  fs::create_directory(pak + ".bak");  // a folder where the backup should go
  RunResult r = RunCli(command + " --backup", dir);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("p.Pak: the backup " + pak + ".bak could not be written"), std::string::npos) << r.err;
  fs::remove(pak + ".bak");

  // Half the package size as a file limit cuts off the backup copy, reported in one line.
  test::WithFileSizeLimit(original.size() / 2, [&] { r = RunCli(command + " --backup", dir); });
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("could not be written"), std::string::npos) << r.err;
  EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;

  // Without --backup, the package rewrite itself hits the limit and the message says the password
  // was not changed.
  test::WithFileSizeLimit(original.size() / 2, [&] { r = RunCli(command, dir); });
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("p.Pak: the password was not changed"), std::string::npos) << r.err;
  EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;

  EXPECT_EQ(test::ReadFile(pak), original);
  EXPECT_TRUE(Opens(pak, "secret"));
  EXPECT_EQ(ReadText(list), "p.Pak|secret\r\n");
  // stderr.txt was not there when before was taken, so it is removed and only files left by the
  // command could differ.
  fs::remove(dir.File("stderr.txt"));
  auto after = files();
  EXPECT_EQ(after, before);
}

TEST(CliPasswd, AsksOnTheTerminalWithoutEcho) {
  if (!test::TerminalAvailable()) GTEST_SKIP() << "no pseudo-terminals here";
  TempDir dir;
  const std::string pak = test::WriteTestLibrary(dir, "p", t_Quilbrent, 8, test::SampleImages(2, 8));
  test::WriteFile(dir.File("empty.txt"), {});
  const std::vector<std::string> args{"passwd", pak, "--pak-list", dir.File("empty.txt")};

  // Each answer is typed when its prompt text appears. answered counts how many prompts were met.
  auto t = test::RunCliOnTerminal(args, {{"Password for", "secret"},
                                         {"New password for", "typed-new"},
                                         {"Type it again", "typed-new"}});
  EXPECT_EQ(t.exitCode, 0) << t.screen;
  EXPECT_EQ(t.answered, 3u) << t.screen;
  // Neither the old nor the new password may appear on the screen, since input is not echoed.
  EXPECT_EQ(t.screen.find("secret"), std::string::npos) << t.screen;
  EXPECT_EQ(t.screen.find("typed-new"), std::string::npos) << t.screen;
  EXPECT_TRUE(Opens(pak, "typed-new"));

  // Two different answers: nothing changes.
  t = test::RunCliOnTerminal(args, {{"Password for", "typed-new"}, {"New password for", "aaa"}, {"Type it again", "bbb"}});
  EXPECT_EQ(t.exitCode, 1) << t.screen;
  EXPECT_NE(t.screen.find("the two new passwords differ"), std::string::npos) << t.screen;
  EXPECT_TRUE(Opens(pak, "typed-new"));
}

}  // namespace
}  // namespace ombrelia
