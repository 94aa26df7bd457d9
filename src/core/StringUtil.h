// Text and file-name helpers shared by the formats and the front ends.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ombrelia {

// ASCII case-insensitive equality.
bool SameText(std::string_view a, std::string_view b);
// The first n characters of a and b are equal ignoring ASCII case; false when
// either is shorter than n.
bool PrefixEqualsIgnoreCase(std::string_view a, std::string_view b, size_t n);

// The extension of a file name: from its last dot on ("" when there is none).
std::string ExtractFileExt(const std::string& fileName);
// The file name without its folder, cut at the first occurrence of its
// extension, searched ignoring case ("C:/d/Hum.wil" gives "Hum").
std::string NameStem(const std::filesystem::path& fileName);

// The text without the blanks and control characters at its ends.
std::string TrimControls(const std::string& text);

// A text whose first character is a digit, "+" or "-" and which converts as a
// whole gives its integer (low 32 bits); anything else gives the default.
int32_t StrToIntDef(std::string_view text, int32_t defaultValue = 0);

// The file itself when it exists; otherwise a file in the same folder whose
// name differs only in ASCII letter case; otherwise nothing.
std::optional<std::filesystem::path> FindFileIgnoringCase(const std::filesystem::path& path);

// The file beside dataFile with the same name stem and another extension
// (the index of a two-file library), found whatever the case of its name.
// When no such file exists, the path with the extension as given.
std::filesystem::path CompanionFile(const std::filesystem::path& dataFile, const std::string& extension);

}  // namespace ombrelia
