// Text and file-name helpers.
#include <gtest/gtest.h>

#include "core/StringUtil.h"
#include "support/Bytes.h"
#include "support/TempDir.h"

namespace ombrelia {
namespace {

namespace fs = std::filesystem;

// SameText compares the whole texts ignoring case, so a one-letter difference in length fails.
// PrefixEqualsIgnoreCase compares only the first n characters and fails when either text has fewer
// than n. An n of 0 matches even two empty texts.
TEST(StringUtilTest, CaseInsensitiveComparisons) {
  EXPECT_TRUE(SameText("Hum.WIL", "hum.wil"));
  EXPECT_FALSE(SameText("hum.wil", "hum.wi"));
  EXPECT_TRUE(PrefixEqualsIgnoreCase("PAKfile", "pakdata", 3));
  EXPECT_FALSE(PrefixEqualsIgnoreCase("PAKfile", "pakdata", 4));
  EXPECT_FALSE(PrefixEqualsIgnoreCase("pa", "pak", 3)) << "a text shorter than n";
  EXPECT_TRUE(PrefixEqualsIgnoreCase("", "", 0));
}

// The extension is looked for only in the last path component and keeps its dot: "b.tar.gz" gives
// ".gz", and a name with no dot gives an empty text.
TEST(StringUtilTest, ExtractFileExtTakesTheLastDotOfTheName) {
  EXPECT_EQ(ExtractFileExt("a/b.wil"), ".wil");
  EXPECT_EQ(ExtractFileExt("a/b.tar.gz"), ".gz");
  EXPECT_EQ(ExtractFileExt("a.d/file"), "") << "a dot in a folder name is not an extension";
  EXPECT_EQ(ExtractFileExt("file"), "");
}

TEST(StringUtilTest, NameStem) {
  struct Case {
    const char* path;
    const char* stem;
  };
  // The cases ask NameStem to drop the folders and then every trailing copy of the extension,
  // whatever its case: "a.wil.wil" and "a.WIL.wil" both give "a". A dot that is only in a folder
  // name is left alone.
  for (const Case& c : {Case{"C:/d/Hum.wil", "Hum"}, Case{"Hum.WIL", "Hum"}, Case{"/data/a.wil.wil", "a"},
                        Case{"/data/a.WIL.wil", "a"}, Case{"x.d/Items", "Items"}, Case{"Tiles.Wzl", "Tiles"},
                        Case{"00001.png", "00001"}}) {
    EXPECT_EQ(NameStem(c.path), c.stem) << c.path;
  }
}

TEST(StringUtilTest, StrToIntDef) {
  struct Case {
    const char* text;
    int32_t value;
  };
  // Only an optional sign followed by digits is accepted; a space on either side, a sign alone,
  // two signs or a decimal point gives the default 99. Values beyond 32 bits wrap modulo 2^32:
  // 4294967297 is 2^32 + 1 and gives 1, and 4294967295 gives -1.
  for (const Case& c : {Case{"123", 123}, Case{"+5", 5}, Case{"-7", -7}, Case{"0", 0}, Case{"007", 7},
                        Case{"2147483647", 2147483647}, Case{"-2147483648", INT32_MIN},
                        Case{"4294967297", 1}, Case{"4294967295", -1}, Case{" 5", 99}, Case{"5x", 99},
                        Case{"5 ", 99}, Case{"", 99}, Case{"x", 99}, Case{"+", 99}, Case{"-", 99},
                        Case{"+-5", 99}, Case{"1.5", 99}}) {
    EXPECT_EQ(StrToIntDef(c.text, 99), c.value) << '"' << c.text << '"';
  }
  EXPECT_EQ(StrToIntDef("x"), 0) << "the default default";
}

// Each test gets its own temporary folder. Touch writes a one-byte file there, and At builds a
// path in it without touching the disk.
class FindFileTest : public testing::Test {
protected:
  void Touch(const std::string& name) { test::WriteFile(m_Dir.File(name), {1}); }
  fs::path At(const std::string& name) const { return m_Dir.Path() / name; }
  test::TempDir m_Dir;
};

TEST_F(FindFileTest, FindsTheExactNameFirstThenAnotherSpelling) {
  Touch("Hum.wil");
  Touch("Hum.WIX");
  // On a file system that ignores case, Touch("Hum.wix") below would reuse "Hum.WIX" instead of
  // making a second file. Those checks are therefore replaced here and the test returns early.
  if (!test::NamesDifferInCase(m_Dir.Path())) {
    // One file whatever the spelling (Windows): found as it is spelled on disk.
    EXPECT_EQ(FindFileIgnoringCase(At("hum.wix")), At("Hum.WIX"));
    EXPECT_EQ(CompanionFile(At("Hum.wil"), ".wix"), At("Hum.WIX"));
    EXPECT_FALSE(FindFileIgnoringCase(At("Hum.wzx")).has_value());
    return;
  }
  Touch("Hum.wix");
  // When a file with the exact spelling exists, it wins over the other spellings.
  EXPECT_EQ(FindFileIgnoringCase(At("Hum.WIX")), At("Hum.WIX"));
  EXPECT_EQ(FindFileIgnoringCase(At("Hum.wix")), At("Hum.wix"));
  // No file has the spelling "HUM.Wix", so either of the two spellings is accepted; the test does
  // not fix the order in which they are found.
  const auto other = FindFileIgnoringCase(At("HUM.Wix"));
  ASSERT_TRUE(other.has_value());
  EXPECT_TRUE(*other == At("Hum.WIX") || *other == At("Hum.wix")) << *other;
  EXPECT_FALSE(FindFileIgnoringCase(At("Hum.wzx")).has_value());
  // A missing folder gives an empty result rather than an error.
  EXPECT_FALSE(FindFileIgnoringCase(m_Dir.Path() / "missing" / "Hum.wil").has_value());
}

TEST_F(FindFileTest, FolderOfTheSameNameIsNotAFile) {
  // A folder whose name matches when case is ignored is skipped, so nothing is found.
  fs::create_directory(At("hum.wix"));
  EXPECT_FALSE(FindFileIgnoringCase(At("Hum.WIX")).has_value());
}

TEST_F(FindFileTest, CompanionFileIsFoundWhateverTheCaseOfItsName) {
  Touch("Hum.wil");
  Touch("hum.Wix");
  EXPECT_EQ(CompanionFile(At("Hum.wil"), ".WIX"), At("hum.Wix"));
  // Missing: the spelling as asked, for a new file.
  EXPECT_EQ(CompanionFile(At("Hum.wil"), ".wzx"), At("Hum.wzx"));
  // The stem is cut at the first occurrence of the extension.
  Touch("a.wil.wil");
  Touch("a.WIX");
  EXPECT_EQ(CompanionFile(At("a.wil.wil"), ".WIX"), At("a.WIX"));
}

TEST_F(FindFileTest, CompanionFilePrefersTheExactSpelling) {
  Touch("Hum.wil");
  Touch("Hum.Wix");
  // On a case-ignoring system, the Touch below would only rewrite "Hum.Wix", so the test cannot
  // check anything and is skipped.
  if (!test::NamesDifferInCase(m_Dir.Path())) GTEST_SKIP() << "one file for both spellings: see the test above";
  Touch("Hum.WIX");
  EXPECT_EQ(CompanionFile(At("Hum.wil"), ".WIX"), At("Hum.WIX"));
  EXPECT_EQ(CompanionFile(At("Hum.wil"), ".Wix"), At("Hum.Wix"));
}

}  // namespace
}  // namespace ombrelia
