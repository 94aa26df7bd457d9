// Paths and text for the Win32 calls: the program's UTF-8 paths as the
// UTF-16 the wide calls take, with the "\\?\" prefix where a path is long.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include <windows.h>

namespace ombrelia::platform {

// The path for a wide Win32 call: absolute and with the long-path prefix
// when it is longer than the old limit of 260 characters.
std::wstring SystemPath(const std::filesystem::path& path);

std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const std::wstring& text);

// The last Win32 failure as an error code (system_category's message() is the
// system's own text).
inline std::error_code LastError() { return std::error_code(int(::GetLastError()), std::system_category()); }

}  // namespace ombrelia::platform
