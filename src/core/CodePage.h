// Conversion of text to the legacy 8-bit code page in which the game's tools
// keep passwords and password lists (GBK by default, the Chinese code page).
#pragma once

#include <string>

namespace ombrelia {

// The bytes of a UTF-8 text in the given code page (any name iconv knows).
// ASCII text comes back unchanged. When the text is not valid UTF-8, holds a
// character the code page lacks, or the code page is unknown, the UTF-8 bytes
// come back unchanged.
std::string ToLegacyCodePage(const std::string& utf8, const std::string& codePage = "GBK");

}  // namespace ombrelia
