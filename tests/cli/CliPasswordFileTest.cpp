// Passwords that scripts pass in files (kept out of the process list), and
// the warning for passwords the legacy code page cannot hold.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/CliRunner.h"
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

// Writes text as raw bytes, with line ends as given.
void WriteText(const std::string& path, const std::string& text) { test::WriteFile(path, Bytes(text.begin(), text.end())); }

// True when the password passes the package's check.
bool Opens(const std::string& package, const std::string& password) {
  TQuilbrent pak(package);
  pak.InputPassWord(password);
  return pak.CheckPassword();
}

TEST(CliPasswordFile, ThePasswordIsTheFirstLineOfTheFileOrOfStandardInput) {
  TempDir dir;
  const std::string pak = test::WriteTestLibrary(dir, "p", t_Quilbrent, 8, test::SampleImages(2, 8));
  // Only the first line is used and its CRLF is dropped. The second line is ignored.
  WriteText(dir.File("old.txt"), "secret\r\nnot this line\r\n");
  // The inner space is part of the password: the package later opens with "fresh pass".
  WriteText(dir.File("new.txt"), "fresh pass\n");
  WriteText(dir.File("empty-list.txt"), "");
  // An empty list, so the default cannot be what opens the package.
  const std::string list = " --pak-list " + Quote(dir.File("empty-list.txt"));

  RunResult r = RunCli("info " + Quote(pak) + " --password-file " + Quote(dir.File("old.txt")) + list, dir);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  r = RunCli("passwd " + Quote(pak) + " --password-file " + Quote(dir.File("old.txt")) + " --new-password-file " +
                 Quote(dir.File("new.txt")) + list,
             dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Opens(pak, "fresh pass"));

  // "-" reads standard input, here giving the old password.
  r = RunCli("passwd " + Quote(pak) + " --password-file - --new again" + list, dir, "fresh pass\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Opens(pak, "again"));
  // "made\r\n" from standard input becomes the password "made".
  r = RunCli("new " + Quote(dir.File("n.Pak")) + " --kind pak --password-file -", dir, "made\r\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Opens(dir.File("n.Pak"), "made"));
}

// Every error is one line and exit 2, before any library is opened or written.
TEST(CliPasswordFile, UnusableFilesAreUsageErrors) {
  TempDir dir;
  const std::string pak = test::WriteTestLibrary(dir, "p", t_Quilbrent, 8, test::SampleImages(2, 8));
  const Bytes original = test::ReadFile(pak);
  WriteText(dir.File("empty.txt"), "");
  WriteText(dir.File("blank-first.txt"), "\r\nsecret\r\n");
  WriteText(dir.File("pw.txt"), "secret\n");
  fs::create_directory(dir.File("folder"));
  const std::string p = Quote(pak);
  // Every case must exit 2 with one stderr line and empty stdout. Standard input holds
  // "secret\nother\n", so the "-" cases have input to read.
  const struct {
    std::string args;
    std::string error;
  } cases[] = {
      {"info " + p + " --password-file " + Quote(dir.File("none.txt")), "none.txt: no such file"},
      {"info " + p + " --password-file " + Quote(dir.File("folder")), "folder: a folder, not a file"},
      {"info " + p + " --password-file " + Quote(dir.File("empty.txt")), "empty.txt: no password in its first line"},
      {"passwd " + p + " --password secret --new-password-file " + Quote(dir.File("blank-first.txt")),
       "blank-first.txt: no password in its first line"},
      {"info " + p + " --password secret --password-file " + Quote(dir.File("pw.txt")),
       "only one of --password and --password-file"},
      {"passwd " + p + " --new x --new-password-file " + Quote(dir.File("pw.txt")),
       "only one of --new and --new-password-file"},
      {"passwd " + p + " --password-file - --new-password-file -", "only one of --password-file and --new-password-file"},
      {"convert --kind wil-pak --password-file", "--password-file needs a value"},
  };
  for (const auto& c : cases) {
    const RunResult r = RunCli(c.args, dir, "secret\nother\n");
    EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.err;
    EXPECT_EQ(Lines(r.err).size(), 1u) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << c.args << "\n" << r.err;
    EXPECT_EQ(r.out, "") << c.args;
  }
  // None of these usage errors touched the package.
  EXPECT_EQ(test::ReadFile(pak), original);
}

// A password outside the code page is kept (as its UTF-8 bytes, so it opens
// the package again) with one warning line; one inside gives none.
TEST(CliPasswordFile, PasswordsOutsideTheCodePageAreWarnedAbout) {
  TempDir dir;
  // list.txt does not exist at the start. The passwd and passwords add steps write entries into
  // it.
  const std::string list = " --pak-list " + Quote(dir.File("list.txt"));
  const std::string pak = dir.File("u.Pak");
  const std::string outside = "p\xC3\xA4";  // "pä": GBK has no ä
  const std::string inside = "\xE4\xB8\xAD\xE6\x96\x87";  // "中文"
  // The package's password goes outside, then inside, then outside again. The list then gets u.Pak
  // with the outside password and v.Pak with plain. Each step that sets an outside password warns
  // once.
  const struct {
    std::string args;
    bool warned;
  } steps[] = {
      {"new " + Quote(pak) + " --kind pak --password " + Quote(outside), true},
      {"passwd " + Quote(pak) + " --password " + Quote(outside) + " --new " + Quote(inside) + list, false},
      {"passwd " + Quote(pak) + " --password " + Quote(inside) + " --new " + Quote(outside) + list, true},
      {"passwords add u.Pak --password " + Quote(outside) + list, true},
      {"passwords add v.Pak --password plain" + list, false},
  };
  for (const auto& step : steps) {
    const RunResult r = RunCli(step.args, dir);
    ASSERT_EQ(r.exitCode, 0) << step.args << "\n" << r.err;
    if (step.warned) {
      ASSERT_EQ(Lines(r.err).size(), 1u) << step.args << "\n" << r.err;
      EXPECT_NE(r.err.find("warning: the password is outside the GBK code page"), std::string::npos) << r.err;
      EXPECT_NE(r.err.find("other programs may not open the package"), std::string::npos) << r.err;
    } else {
      EXPECT_EQ(r.err, "") << step.args;
    }
  }
  // The last password set, outside, still opens the package.
  EXPECT_TRUE(Opens(pak, outside));
  // With no --password, info takes the list's entry for u.Pak, added with the outside password.
  EXPECT_EQ(RunCli("info " + Quote(pak) + list, dir).exitCode, 0);  // the list's password opens it
}

}  // namespace
}  // namespace ombrelia
