// The package password list: the launcher-compatible "Pak.txt" format,
// lookups, loading and saving in the legacy code page.
#include <gtest/gtest.h>

#include "core/CodePage.h"
#include "formats/PakPasswordList.h"
#include "support/Bytes.h"
#include "support/TempDir.h"

namespace ombrelia {
namespace {

using test::TempDir;

// Shows how ParseLine splits a line. Surrounding blanks are trimmed and '|' separates fields.
// Empty fields are skipped, so the first two non-empty ones become name and password, and a third
// is ignored. A missing password takes the default passed in. Blank lines, lines of separators
// only and the 1g.pak|pw case are not taken.
TEST(PakList, LinesAreReadAsTheLauncherWritesThem) {
  struct Case {
    std::string line;
    bool taken;
    std::string name, password;
  };
  const std::vector<Case> cases = {
      {"  Data\\a.pak|pw1  ", true, "Data\\a.pak", "pw1"},
      {"b.pak", true, "b.pak", "torvelink"},
      {"c.pak||pw3", true, "c.pak", "pw3"},
      {"|d.pak", true, "d.pak", "torvelink"},
      {"e.pak|pw5|extra", true, "e.pak", "pw5"},
      {"f.pak|", true, "f.pak", "torvelink"},
      {"1g.pak|pw", false, "", ""},
      {"", false, "", ""},
      {" \t ", false, "", ""},
      {"|||", false, "", ""},
  };
  for (const Case& c : cases) {
    TPakPassword entry;
    EXPECT_EQ(TPakPasswordList::ParseLine(c.line, "torvelink", entry), c.taken) << c.line;
    if (c.taken) {
      EXPECT_EQ(entry.sFileName, c.name) << c.line;
      EXPECT_EQ(entry.sPassWord, c.password) << c.line;
    }
  }
}

// Saving writes Pak.txt in the constructor's folder as name|password lines ending in CRLF,
// converted to GBK; loading converts back, so the non-ASCII entry reads back as the same UTF-8
// text.
TEST(PakList, SavedListReadsBackAndIsCrLfInTheLegacyCodePage) {
  TempDir dir;
  TPakPasswordList list(dir.Path());
  list.Entries() = {{"/games/data/a.pak", "one"}, {"角色.pak", "密码"}};
  ASSERT_TRUE(list.SavePakPasswords());
  const auto bytes = test::ReadFile(dir.File("Pak.txt"));
  const std::string expected = *ConvertText("/games/data/a.pak|one\r\n角色.pak|密码\r\n", "UTF-8", "GBK");
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);

  TPakPasswordList again(dir.Path());
  again.LoadPakPasswords();
  ASSERT_EQ(again.Entries().size(), 2u);
  EXPECT_EQ(again.Entries()[1].sFileName, "角色.pak");
  EXPECT_EQ(again.Entries()[1].sPassWord, "密码");
}

// A name that GBK cannot hold makes the whole file UTF-8 with the EF BB BF mark instead, and
// loading recognises the mark.
TEST(PakList, NamesTheCodePageCannotHoldAreSavedAsUtf8WithAMark) {
  TempDir dir;
  TPakPasswordList list(dir.Path());
  list.Entries() = {{"emoji😀.pak", "pw"}};
  ASSERT_TRUE(list.SavePakPasswords());
  const auto bytes = test::ReadFile(dir.File("Pak.txt"));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "\xEF\xBB\xBF" "emoji😀.pak|pw\r\n");
  TPakPasswordList again(dir.Path());
  again.LoadPakPasswords();
  ASSERT_EQ(again.Entries().size(), 1u);
  EXPECT_EQ(again.Entries()[0].sFileName, "emoji😀.pak");
}

TEST(PakList, TextEncodingsAreRecognised) {
  TempDir dir;
  const std::string utf8 = "地图.pak|钥匙\n";
  const std::string utf16 = "\xFF\xFE" + *ConvertText(utf8, "UTF-8", "UTF-16LE");
  // The same line is written as GBK, plain UTF-8, UTF-8 with a mark and UTF-16LE with an FF FE
  // mark, ending in LF only, and each must load to the same single entry.
  for (const std::string& bytes : {*ConvertText(utf8, "UTF-8", "GBK"), utf8, "\xEF\xBB\xBF" + utf8, utf16}) {
    test::WriteFile(dir.File("list.txt"), test::Bytes(bytes.begin(), bytes.end()));
    TPakPasswordList list(dir.Path());
    list.LoadPakPasswords(dir.File("list.txt"));
    ASSERT_EQ(list.Entries().size(), 1u);
    EXPECT_EQ(list.Entries()[0].sFileName, "地图.pak");
    EXPECT_EQ(list.Entries()[0].sPassWord, "钥匙");
  }
}

TEST(PakList, MissingFileGivesTheDefaultEntry) {
  TempDir dir;
  TPakPasswordList list(dir.Path(), "dflt");
  list.Entries() = {{"x", "y"}};
  // With no Pak.txt, loading replaces the existing entries with one entry for Data/ZudorUI.Pak
  // under the folder, carrying the constructor's second argument as its password.
  list.LoadPakPasswords();
  ASSERT_EQ(list.Entries().size(), 1u);
  EXPECT_EQ(list.Entries()[0].sFileName, (dir.Path() / "Data" / "ZudorUI.Pak").string());
  EXPECT_EQ(list.Entries()[0].sPassWord, "dflt");
  EXPECT_FALSE(std::filesystem::exists(dir.File("Pak.txt")));  // nothing written until saved
}

TEST(PakList, LookupPrefersTheWholePathThenTheFileName) {
  TPakPasswordList list("/app");
  list.Entries() = {{"Hum.pak", "by-name"}, {"/Games/Data/HUM.PAK", "by-path"}, {"C:\\x\\mon.pak", "windows"}};
  // The whole path is matched first, ignoring case, so the full path wins over the bare Hum.pak
  // entry; failing that, the file name alone is matched, also against a backslash-separated entry;
  // no match gives an empty string.
  EXPECT_EQ(list.GetPakPassword("/games/data/hum.pak"), "by-path");
  EXPECT_EQ(list.GetPakPassword("/elsewhere/hum.Pak"), "by-name");
  EXPECT_EQ(list.GetPakPassword("/d/Mon.pak"), "windows");
  EXPECT_EQ(list.GetPakPassword("/d/none.pak"), "");
}

TEST(PakList, UnwritableFileIsIgnored) {
  TempDir dir;
  // A folder in the file's place makes saving return false, while the entries in memory stay as
  // they were.
  std::filesystem::create_directory(dir.File("Pak.txt"));  // a folder where the file should be
  TPakPasswordList list(dir.Path());
  list.Entries() = {{"a", "b"}};
  EXPECT_FALSE(list.SavePakPasswords());
  EXPECT_EQ(list.Entries().size(), 1u);
}

}  // namespace
}  // namespace ombrelia
