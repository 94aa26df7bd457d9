// Creating new, empty libraries of each kind.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/TestLibraries.h"
#include "formats/Quilbrent.h"
#include "support/Bytes.h"
#include "transfers/NewLibrary.h"

namespace ombrelia {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

// Each row gives the kind, the file name, the requested and expected depth, and the index file
// that must appear beside the library. Every new library must open writable with no images.
TEST(NewLibrary, EachKind) {
  const struct {
    TNewLibraryKind kind;
    const char* name;
    int bits, expectedBits;
    const char* index;
  } cases[] = {
      {nkWil, "a.Wil", 24, 24, "a.WIX"},
      {nkWil, "b.Wil", 8, 8, "b.WIX"},
      {nkWzl, "c.Wzl", 24, 8, "c.wzx"},  // the depth applies to WIL only
  };
  for (const auto& c : cases) {
    TempDir dir;
    const TTransferResult r = CreateNewLibrary(c.kind, dir.File(c.name), c.bits, "");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.message, "创建成功 ！！！");
    // The index name is written with a different case for each kind: ".WIX" for WIL and ".wzx" for
    // WZL.
    EXPECT_TRUE(fs::is_regular_file(dir.Path() / c.index));
    auto library = test::OpenTestLibrary(dir.File(c.name));
    EXPECT_TRUE(library->IsWritable()) << c.name;
    EXPECT_EQ(library->ImageCount(), 0);
    // Depth is checked for WIL only; the WZL row asks for 24 bits and records 8.
    if (c.kind == nkWil) {
      EXPECT_EQ(library->BitCount(), c.expectedBits);
    }
  }
}

// Each package must accept its expected password before Initialize. It then reports 8 bits even
// though 32 was requested.
TEST(NewLibrary, PackageWithEmptyPasswordTakesTheDefault) {
  TempDir dir;
  for (const auto& [name, password, opensWith] :
       {std::tuple{"a.Pak", "", "torvelink"}, std::tuple{"b.Pak", "mine", "mine"}}) {
    // The first row passes no password and is opened with the package's fixed default word; the
    // second row opens with its own password.
    ASSERT_TRUE(CreateNewLibrary(nkPak, dir.File(name), 32, password).ok);
    TQuilbrent pak(dir.File(name));
    pak.InputPassWord(opensWith);
    EXPECT_TRUE(pak.CheckPassword()) << name;
    pak.Initialize();
    EXPECT_EQ(pak.BitCount(), 8);
  }
}

TEST(NewLibrary, ExistingFilesAreReplacedOnlyWhenConfirmed) {
  TempDir dir;
  const std::string path = test::WriteTestLibrary(dir, "a", t_Wil, 16, test::SampleImages(3, 16));
  const test::Bytes before = test::ReadFile(path);
  int asked = 0;
  // The callback receives the overwrite question and the file path. Returning false declines with
  // no message and leaves the file's bytes unchanged.
  const TTransferResult declined = CreateNewLibrary(nkWil, path, 8, "", {}, [&](const std::string& q, const std::string& f) {
    ++asked;
    EXPECT_EQ(q, kOverwriteQuestion);
    EXPECT_EQ(f, path);
    return false;
  });
  EXPECT_FALSE(declined.ok);
  EXPECT_EQ(declined.message, "");
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(CreateNewLibrary(nkWil, path, 8, "").ok);  // no one to ask: refused
  EXPECT_EQ(test::ReadFile(path), before);

  // Confirming replaces the three-image library with an empty one.
  ASSERT_TRUE(CreateNewLibrary(nkWil, path, 8, "", {}, [](auto&, auto&) { return true; }).ok);
  EXPECT_EQ(test::OpenTestLibrary(path)->ImageCount(), 0);
}

// WIS libraries cannot be created and give no message. A path under a regular file fails with the
// failure message and names the file in the error. Depth 12 is refused.
TEST(NewLibrary, Failures) {
  TempDir dir;
  test::WriteFile(dir.File("file"), {1});
  const TTransferResult wis = CreateNewLibrary(nkWis, dir.File("a.wis"), 8, "");
  EXPECT_FALSE(wis.ok);
  EXPECT_EQ(wis.message, "");
  const TTransferResult unwritable = CreateNewLibrary(nkWzl, dir.File("file") + "/a.Wzl", 8, "");
  EXPECT_FALSE(unwritable.ok);
  EXPECT_EQ(unwritable.message, "创建失败 ！！！");
  EXPECT_NE(unwritable.error.find("a.Wzl"), std::string::npos) << unwritable.error;
  EXPECT_FALSE(CreateNewLibrary(nkWil, dir.File("x.Wil"), 12, "").ok);
}

// The proposed name swaps the extension for the kind's own. For "Hum.wil.Wil" both trailing
// extensions are dropped, giving "Hum.Pak".
TEST(NewLibrary, ProposedName) {
  EXPECT_EQ(ProposedLibraryName("", nkWzl), ".Wzl");
  // The same path, with the separators of the system (Windows: "\\").
  const auto samePath = [](const std::string& proposed, const char* expected) {
    EXPECT_TRUE(std::filesystem::path(proposed) == std::filesystem::path(expected)) << proposed;
  };
  samePath(ProposedLibraryName("/d/a.Wil", nkWzl), "/d/a.Wzl");
  samePath(ProposedLibraryName("/d/Hum.wil.Wil", nkPak), "/d/Hum.Pak");
}

}  // namespace
}  // namespace ombrelia
