// Turning a graphic read from a library into the bytes of a picture file, by
// the rules the single and the batch export share, and writing such a file.
//
// - PNG: a graphic with an alpha plane is written with that plane as its
//   alpha channel (colour type 6). A bitmap of 8 bits becomes an indexed PNG
//   with its colour table, of 16 and 24 bits a truecolour PNG. A 32-bit
//   bitmap whose fourth bytes are all 0 carries no transparency and is
//   written as truecolour without alpha, like the other depths; one whose
//   fourth bytes hold values is written with them as its alpha channel,
//   except that a pixel with a colour and a fourth byte of 0 is written
//   opaque, so that no visible pixel becomes invisible in the file.
// - BMP: a bitmap at its own depth and colour table; a graphic with an alpha
//   plane as the BMP of its colours without the plane (8 bits with the
//   colour table, any other depth at 24 bits).
// - TGA: 24 and 32-bit bitmaps as they are, 8 and 16-bit ones at 24 bits; a
//   graphic with an alpha plane at 32 bits with the alpha in the fourth byte.
// - Auto: a graphic with an alpha plane as PNG, a bitmap as BMP.
// A graphic without pixels is written as the 1 x 1 blank of its depth.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Dib.h"
#include "pictures/ImageFormat.h"

namespace ombrelia {

// The format a graphic is written in: the format asked for, or for ifAuto
// ifPNG (alpha plane) or ifBMP.
TImageFormat ExportFormatOf(const TDIB& graphic, TImageFormat format);

// Encodes graphic as a picture file of ExportFormatOf(graphic, format) into
// out. False when the encoder refuses the picture.
bool EncodeExportPicture(const TDIB& graphic, TImageFormat format, std::vector<uint8_t>& out);

// Writes bytes as the whole content of path (created or emptied first).
// Raises EFileError; a file left incomplete by a failed write is removed.
void WriteWholeFile(const std::filesystem::path& path, const uint8_t* bytes, size_t size);
inline void WriteWholeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  WriteWholeFile(path, bytes.data(), bytes.size());
}

}  // namespace ombrelia
