/*
 * Parameterised tests of ToLegacyCodePage, which turns UTF-8 text into the bytes of a named code
 * page. Each CodePageCase gives a UTF-8 input, a code-page name and the exact bytes expected, and
 * the suite builds one test per case. When the text cannot be converted (a character missing from
 * the code page, invalid or cut-off UTF-8, an unknown code page name), the case expects the input
 * bytes back unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/CodePage.h"

namespace ombrelia {
namespace {

// The name becomes the test's name, so it must be unique and hold only letters and digits.
struct CodePageCase {
  const char* name;
  std::string utf8;
  std::string codePage;
  std::string expected;
};

class CodePageToLegacy : public testing::TestWithParam<CodePageCase> {};

TEST_P(CodePageToLegacy, Converts) {
  // The probe with "ß" tells a missing converter apart from a wrong conversion: unchanged text
  // means this system cannot write GB18030 at all.
  const CodePageCase& c = GetParam();
  // Wine has no GB18030 (Windows and iconv have): its text comes back as given.
  if (std::string(c.codePage) == "GB18030" && ToLegacyCodePage("ß", c.codePage) == "ß")
    GTEST_SKIP() << "this system has no GB18030";
  EXPECT_EQ(ToLegacyCodePage(c.utf8, c.codePage), c.expected);
}

// The last lambda names each instantiated test after its case, as in
// Texts/CodePageToLegacy.Converts/Chinese.
INSTANTIATE_TEST_SUITE_P(
    Texts, CodePageToLegacy,
    testing::Values(CodePageCase{"Ascii", "torvelink 123!", "GBK", "torvelink 123!"},
                    CodePageCase{"Empty", "", "GBK", ""},
                    CodePageCase{"Chinese", "中文密码", "GBK", "\xD6\xD0\xCE\xC4\xC3\xDC\xC2\xEB"},
                    CodePageCase{"Mixed", "pw中1", "GBK",
                                 "pw\xD6\xD0"
                                 "1"},
                    CodePageCase{"OtherCodePage", "é", "ISO-8859-1", "\xE9"},
                    // Twice as long as the UTF-8 text: GB18030 writes ß in four bytes.
                    CodePageCase{"Growing", "ßßßßßßßßßßßßßßßßßßßßßßßß", "GB18030",
                                 [] {
                                   // 24 copies of ß take 48 bytes in UTF-8 and 96 bytes here, 4
                                   // for each one.
                                   std::string s;
                                   for (int i = 0; i < 24; ++i) s += "\x81\x30\x89\x38";
                                   return s;
                                 }()},
                    // Failures give back the UTF-8 bytes.
                    CodePageCase{"NotInTheCodePage", "密码😀", "GBK", "密码😀"},
                    CodePageCase{"InvalidUtf8", "\xD6\xD0 gbk already", "GBK", "\xD6\xD0 gbk already"},
                    CodePageCase{"CutSequence", "ab\xE4\xB8", "GBK", "ab\xE4\xB8"},
                    CodePageCase{"UnknownCodePage", "密码", "NO-SUCH-CODE-PAGE", "密码"}),
    [](const testing::TestParamInfo<CodePageCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ombrelia
