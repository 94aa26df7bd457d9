// Names of exported pictures and the offset text files beside pictures.
//
// An exported image n is named "%.5d" of n with ".PNG", ".BMP" or ".TGA" in
// the target folder; its offset file is "Placements/%.5d.txt" there. The
// offset file of any picture is "Placements/" + the picture's name stem +
// ".txt" in the picture's folder: two lines, X and Y, each ended by CR LF.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/GameImages.h"
#include "pictures/ImageFormat.h"

namespace ombrelia {

inline constexpr const char* kPlacementsFolder = "Placements";

// "00012" for 12; numbers of more digits keep them all ("123456").
std::string ImageNumberText(int32_t index);
// ".PNG", ".BMP" or ".TGA"; ifAuto gives ".BMP".
const char* PictureExtension(TImageFormat format);
// folder / "00012.PNG".
std::filesystem::path ExportPictureName(const std::filesystem::path& folder, int32_t index, TImageFormat format);
// folder / "Placements" / "00012.txt".
std::filesystem::path ExportOffsetName(const std::filesystem::path& folder, int32_t index);

// The offset file of a picture file: its folder / "Placements" / stem ".txt".
std::filesystem::path OffsetFileName(const std::filesystem::path& picture);

// Reads an offset file: line 1 gives X and line 2 gives Y (lines end at CR LF,
// LF or CR); a line that is not a whole decimal integer, a missing line and
// a missing or unreadable file give 0.
TPoint ReadOffsetFile(const std::filesystem::path& path);

// Writes "X\r\nY\r\n". Raises EFileError when the file cannot be written.
void WriteOffsetFile(const std::filesystem::path& path, TPoint offset);

// The one offset typed for all pictures, e.g. "12,-4": the text without
// leading and trailing blanks, split at commas with empty fields skipped;
// the first field gives X and the second Y, a field that is not a whole
// integer and a missing field give 0 ("12" gives (12, 0), ",5" gives (5, 0)).
TPoint ParseSameOffset(const std::string& text);

}  // namespace ombrelia
