// Conversion of text to the legacy 8-bit code page in which the game's tools
// keep passwords and password lists (GBK by default, the Chinese code page).
#pragma once

#include <optional>
#include <string>

namespace ombrelia {

// The bytes of a UTF-8 text in the given code page (any name iconv knows).
// ASCII text comes back unchanged. When the text is not valid UTF-8, holds a
// character the code page lacks, or the code page is unknown, the UTF-8 bytes
// come back unchanged.
std::string ToLegacyCodePage(const std::string& utf8, const std::string& codePage = "GBK");

// The text converted between two encodings (any names iconv knows), or
// nothing when it holds bytes invalid in the source or characters the target
// lacks, or when an encoding is unknown.
std::optional<std::string> ConvertText(const std::string& text, const std::string& from, const std::string& to);

// Whether the bytes are well-formed UTF-8.
bool IsValidUtf8(const std::string& text);

}  // namespace ombrelia
