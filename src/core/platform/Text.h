// Converting text between code pages through the system: iconv on POSIX,
// MultiByteToWideChar and WideCharToMultiByte on Windows. Code pages are
// named as iconv names them ("UTF-8", "GBK", "UTF-16LE", "BIG5", ...).
#pragma once

#include <optional>
#include <string>

namespace ombrelia::platform {

// text converted from one code page into another; nothing when a character
// has no place in the target, the source is not valid in its code page, or a
// code page is unknown.
std::optional<std::string> ConvertCodePage(const std::string& text, const std::string& from, const std::string& to);

}  // namespace ombrelia::platform
