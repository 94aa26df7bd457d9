// Picture files: choosing the format of a file, reading and writing PNG, BMP
// and TGA pictures, and preparing a picture file for import into a library.
//
// A picture is a TDIB: 8 bits with a palette, 16 bits (5-6-5), 24 bits (blue,
// green, red) or 32 bits (blue, green, red and a fourth byte, which carries the
// alpha of a PNG with transparency).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "core/Dib.h"

namespace ombrelia {

class TGameImages;

enum TImageFormat : uint8_t { ifPNG = 0, ifBMP = 1, ifTGA = 2, ifAuto = 3 };

// The format by the file name's extension, ignoring case: ".png" gives ifPNG,
// ".tga" ifTGA, anything else (".bmp", no extension, ".jpg") ifBMP.
TImageFormat GetImageFormat(const std::string& fileName);

// Reads a picture file into picture (left unchanged on failure). ifAuto lets
// the extension decide.
// - PNG: a file that cannot be opened raises EFileError; a damaged file
//   returns false. A PNG with transparency (colour types 4 and 6, or a tRNS
//   chunk) becomes 32 bits with the alpha in the fourth byte; indexed and grey
//   PNGs become 8 bits with their palette, other truecolour PNGs 24 bits.
// - BMP: keeps the stored depth (1, 2 and 4 bits become 8 bits with the
//   file's palette); any error returns false.
// - TGA: uncompressed or run-length truecolour at 24 or 32 bits; any error
//   returns false. A picture that has to be mirrored or turned (every file
//   whose first row is not the top row) comes out at 32 bits.
bool LoadImageFile(const std::filesystem::path& fileName, TDIB& picture, TImageFormat imageFormat);

// Writes picture to a picture file. ifAuto lets the extension decide.
// - PNG (zlib level 9): 8 bits indexed with the picture's colour table, 16
//   and 24 bits truecolour, 32 bits truecolour with alpha taken from the
//   fourth bytes. A file that cannot be created raises EFileError; an
//   encoding error returns false.
// - BMP: at the picture's own depth (16 bits as 5-6-5 bit fields); any error
//   returns false.
// - TGA: run-length coded, rows from the bottom up; 24 and 32 bits only. The
//   file is created first, so for another depth an empty file stays behind and
//   the result is false. Any error returns false.
bool SaveImageFile(const std::filesystem::path& fileName, const TDIB& picture, TImageFormat imageFormat);

// Prepares one picture file for Add, Insert or Replace on library. picture is
// always set: the library's blank bitmap when the file is missing or cannot be
// read. alpha is set only for a PNG with transparency: an 8-bit plane of the
// picture's size holding the alpha values (pixels with alpha 0 are 0 in
// picture). Unless the library keeps the depth of imported pictures, picture is
// brought to the library's depth with ChangeBitCount. Never raises for a
// missing or unreadable file.
void LoadImportPicture(const std::filesystem::path& fileName, TGameImages& library,
                       std::unique_ptr<TDIB>& picture, std::unique_ptr<TDIB>& alpha);

// The same for a picture decoded from a PNG held elsewhere (a frame cut from
// a sprite sheet): decoded as DecodePng gives it, hasAlpha as its TPngInfo
// says. An empty picture imports as the library's blank bitmap.
void PrepareImportPng(TDIB decoded, bool hasAlpha, TGameImages& library, std::unique_ptr<TDIB>& picture,
                      std::unique_ptr<TDIB>& alpha);

}  // namespace ombrelia
