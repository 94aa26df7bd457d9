// The commands on one image: importing one picture over, before or after the
// images of a library, exporting one image to a picture file, and showing and
// changing one image's drawing offset.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/GameImages.h"
#include "pictures/ImageFormat.h"
#include "transfers/Transfer.h"

namespace ombrelia {

// Where an imported picture goes.
enum TImportMode : uint8_t {
  imReplace = 0,  // over image n ("覆盖图片")
  imInsert = 1,   // before image n ("插入图片")
  imAppend = 2,   // after the last image ("尾部添加")
};

// A picture read for import, at the depth the library stores it.
struct TImportPicture {
  std::unique_ptr<TDIB> picture;
  std::unique_ptr<TDIB> alpha;  // an 8-bit plane for a PNG with transparency
};

// Reads a picture file for the single import, before the import dialog is
// shown: BMP keeps its depth, TGA as read, PNG with its alpha plane (pixels
// with alpha 0 made 0); a picture of at most 4 pixels becomes 1 x 1; then the
// picture is brought to the library's depth unless the library keeps the
// depth of imported pictures. Nothing when the file cannot be read; error then
// names the file and the cause.
std::optional<TImportPicture> LoadSinglePicture(const std::filesystem::path& fileName, TGameImages& library,
                                                std::string* error = nullptr);

// Stores the picture over image index, before it, or at the end, with the
// offset (x, y) and the compression flag btEncr0, and writes the library.
// Replace and insert fail for an index that is not an image of the library.
// shown is index (the window refreshes its view with it).
TTransferResult ImportOnePicture(TGameImages& library, TImportPicture& picture, int32_t index, TImportMode mode,
                                 int32_t x, int32_t y, uint8_t btEncr0);

// The name the save dialog proposes for image index: "%.5d" and ".PNG",
// ".BMP" or ".TGA" by the dialog's file type (0, 1, 2; anything else .BMP).
std::string ProposedExportName(int32_t index, int fileType);

// Exports image index as a PNG, BMP or TGA file (ifAuto counts as BMP) named
// "%.5d" of index in folder, whatever name the user typed. No offset file is
// written. Nothing at all (no message) for an index outside the library or
// an image that cannot be read. path is the file written.
TTransferResult ExportOneImage(TGameImages& library, int32_t index, const std::filesystem::path& folder,
                               TImageFormat format);

// The offset of image index; nothing for an index outside the library.
std::optional<TPoint> GetImageOffset(TGameImages& library, int32_t index);

// Sets the offset of image index, written to the library file at once. Fails
// when the library does not take it (an index outside the library, a blank
// image or empty slot, a value outside the 16-bit range the formats store, a
// failed write).
TTransferResult SetImageOffset(TGameImages& library, int32_t index, TPoint offset);

}  // namespace ombrelia
