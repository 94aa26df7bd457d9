// A package's password change as the editor and the command line run it,
// with the password list kept up to date; and what the list can hold.
#include <gtest/gtest.h>

#include <filesystem>

#include "formats/Quilbrent.h"
#include "support/Bytes.h"
#include "support/TestLibraries.h"
#include "transfers/PasswordChange.h"
#include "transfers/PasswordListRules.h"

namespace ombrelia {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

// Initialize runs only when the password checks, so Initialized() shows whether the given password
// opened the package.
std::unique_ptr<TQuilbrent> OpenPackage(const std::string& path, const std::string& password) {
  auto pak = std::make_unique<TQuilbrent>(path);
  pak->InputPassWord(password);
  if (pak->CheckPassword()) pak->Initialize();
  return pak;
}

TEST(PasswordChange, ChangesThePackageAndTheFirstEntryNamingIt) {
  TempDir dir;
  const std::string path = test::WriteTestLibrary(dir, "p", t_Quilbrent, 8, test::SampleImages(3, 8));
  TPakPasswordList list(dir.Path());
  // The change updates the first entry whose file name matches the package, ignoring folders and
  // case. That is "C:\far\away\P.PAK" at index 1, while "p.Pak" at index 2 keeps "stale".
  list.Entries() = {{"x\\other.Pak", "a"}, {"C:\\far\\away\\P.PAK", "secret"}, {"p.Pak", "stale"}};
  auto package = OpenPackage(path, test::kPakPassword);
  ASSERT_TRUE(package->Initialized());

  TPasswordChange change;
  change.newPassword = "";
  change.backup = false;
  change.defaultPassword = "house";
  // With no new password, the list entry receives change.defaultPassword, while the package itself
  // then opens with its own default. Backup is off, so no .bak file appears.
  TPasswordChangeResult r = ChangePackagePassword(*package, change, &list);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.message, "修改完成！！！");
  EXPECT_EQ(r.entry, 1);
  EXPECT_EQ(list.Entries()[1].sPassWord, "house");
  EXPECT_EQ(list.Entries()[2].sPassWord, "stale");
  EXPECT_FALSE(fs::exists(path + ".bak"));
  EXPECT_TRUE(OpenPackage(path, "torvelink")->Initialized());  // the package's own default password

  // This list has no entry for the package, so the result's entry is -1 and the list is untouched.
  TPakPasswordList other(dir.Path());
  other.Entries() = {{"q.Pak", "zzz"}};
  change.newPassword = "n2";
  r = ChangePackagePassword(*package, change, &other);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.entry, -1);
  EXPECT_EQ(other.Entries()[0].sPassWord, "zzz");
}

// A backup that cannot be made and a cancel change nothing: not the package,
// not the list.
TEST(PasswordChange, AFailureOrACancelChangesNothing) {
  TempDir dir;
  const std::string path = test::WriteTestLibrary(dir, "p", t_Quilbrent, 8, test::SampleImages(4, 8));
  const test::Bytes original = test::ReadFile(path);
  TPakPasswordList list(dir.Path());
  list.Entries() = {{"p.Pak", test::kPakPassword}};
  auto package = OpenPackage(path, test::kPakPassword);

  // A directory at the .bak path makes the backup fail. The error names it, and the package and
  // list stay as they were.
  fs::create_directory(path + ".bak");
  TPasswordChange change;
  change.newPassword = "fresh";
  TPasswordChangeResult r = ChangePackagePassword(*package, change, &list);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find(".bak could not be written"), std::string::npos) << r.error;
  fs::remove(path + ".bak");

  // Cancelled answers true from its third call on. The change then reports cancelled and not ok,
  // and the file, the list and the old password are left as before, with no .bak file.
  struct : IProgress {
    int asked = 0;
    bool Cancelled() override { return ++asked > 2; }
  } cancelHalfWay;
  r = ChangePackagePassword(*package, change, &list, &cancelHalfWay);
  EXPECT_TRUE(r.cancelled) << r.error;
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(test::ReadFile(path), original);
  EXPECT_FALSE(fs::exists(path + ".bak"));
  EXPECT_EQ(list.Entries()[0].sPassWord, test::kPakPassword);
  EXPECT_TRUE(OpenPackage(path, test::kPakPassword)->Initialized());
}

// Each row gives whether the text is accepted as a list name and as a password. A name may not be
// empty or start with a digit. Neither may hold "|", a tab, or a leading or trailing space, and
// Chinese text is accepted.
TEST(PasswordListRules, WhatALineCanHold) {
  const struct {
    std::string text;
    bool name, password;
  } cases[] = {
      {"a.Pak", true, true},          {"C:\\d\\a.Pak", true, true}, {"", false, true},
      {"1a.Pak", false, true},        {"a|b", false, false},        {" a", false, false},
      {"a ", false, false},           {"a\tb", false, false},       {"中文.Pak", true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FitsPasswordListName(c.text), c.name) << c.text;
    EXPECT_EQ(FitsPasswordListPassword(c.text), c.password) << c.text;
  }
}

TEST(PasswordListRules, EntriesAreSetExactlyAndFoundByFileName) {
  TPakPasswordList list("/nowhere");
  list.Entries().clear();
  // The return value is false when a new entry is appended and true when an exact-named entry has
  // its password replaced. The blank password of the second call is stored as the given default,
  // "house".
  EXPECT_FALSE(SetPasswordListEntry(list, "a.Pak", "one", "house"));
  EXPECT_FALSE(SetPasswordListEntry(list, "A.PAK", "", "house"));  // names are taken exactly
  EXPECT_TRUE(SetPasswordListEntry(list, "a.Pak", "two", "house"));
  ASSERT_EQ(list.Entries().size(), 2u);
  EXPECT_EQ(list.Entries()[0].sPassWord, "two");
  EXPECT_EQ(list.Entries()[1].sPassWord, "house");
  // Lookup compares only the file name of the path and ignores case, returning the first match or
  // -1.
  EXPECT_EQ(FindPasswordListEntry(list, "/games/data/a.pak"), 0);
  EXPECT_EQ(FindPasswordListEntry(list, "b.Pak"), -1);
  // Removal matches names exactly and returns the count removed, so "A.PAK" survives and moves to
  // index 0.
  EXPECT_EQ(RemovePasswordListEntries(list, "a.Pak"), 1u);
  EXPECT_EQ(FindPasswordListEntry(list, "x/a.pak"), 0);  // A.PAK is left
}

// The check reports text the named code page cannot hold: "ä" is outside GBK but inside CP1252.
TEST(PasswordListRules, PasswordsOutsideTheCodePage) {
  EXPECT_FALSE(IsOutsideCodePage("plain", "GBK"));
  EXPECT_FALSE(IsOutsideCodePage("中文", "GBK"));
  EXPECT_TRUE(IsOutsideCodePage("pä", "GBK"));
  EXPECT_FALSE(IsOutsideCodePage("pä", "CP1252"));
}

}  // namespace
}  // namespace ombrelia
