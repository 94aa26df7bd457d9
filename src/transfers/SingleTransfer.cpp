/*
 * Carries out the single-image commands on a TGameImages library and reports each outcome as a
 * TTransferResult. LoadSinglePicture test-reads the file before handing it to the import
 * preparation. ImportOnePicture stores the prepared picture inside a TEditBracket and writes the
 * library. ExportOneImage reads, encodes and writes one picture file. GetImageOffset reads an
 * image's offset, and SetImageOffset changes it and confirms the change by reading it back.
 * Library and file-system exceptions are caught and turned into results whose error names the
 * file.
 */
#include "transfers/SingleTransfer.h"

#include <cstdio>
#include <limits>
#include <vector>

#include "core/FileStream.h"
#include "transfers/ExportPicture.h"
#include "transfers/Placements.h"

namespace ombrelia {
namespace {

const char* FormatName(TImageFormat format) {
  switch (format) {
    case ifPNG: return "PNG";
    case ifTGA: return "TGA";
    // Any other format, ifAuto among them, is named BMP.
    default: return "BMP";
  }
}

// The result has ok false, no path and done 0; only message and error are set.
TTransferResult Failure(const char* message, std::string error) {
  TTransferResult r;
  r.message = message;
  r.error = std::move(error);
  return r;
}

}  // namespace

std::optional<TImportPicture> LoadSinglePicture(const std::filesystem::path& fileName, TGameImages& library,
                                                std::string* error) {
  const TImageFormat format = GetImageFormat(fileName.string());
  // A file that cannot be read ends the import here; the import preparation
  // below would store a blank image in its place.
  try {
    // The probe picture is decoded only to test the file and is then dropped.
    TDIB probe;
    if (!LoadImageFile(fileName, probe, format)) {
      if (error) *error = fileName.string() + ": not a readable " + FormatName(format) + " picture";
      return std::nullopt;
    }
  } catch (const std::exception& e) {
    if (error) *error = fileName.string() + ": " + e.what();
    return std::nullopt;
  }
  TImportPicture result;
  LoadImportPicture(fileName, library, result.picture, result.alpha);
  return result;
}

TTransferResult ImportOnePicture(TGameImages& library, TImportPicture& picture, int32_t index, TImportMode mode,
                                 int32_t x, int32_t y, uint8_t btEncr0) {
  TTransferResult r;
  r.shown = index;
  // Checked first, so a library that refuses edits never enters the update state.
  if (!library.IsWritable()) {
    r.message = msg::kImportFailed;
    r.error = NotWritableError(library);
    return r;
  }
  if (!picture.picture) {
    r.message = msg::kImportFailed;
    r.error = library.FileName() + ": no picture to import";
    return r;
  }
  try {
    bool stored = false;
    {
      // The image number reaches the library only through BeginUpdate, and append passes -1 there;
      // the store calls below all take -1 as their index.
      TEditBracket bracket(library, mode == imAppend ? -1 : index);
      switch (mode) {
        case imReplace: stored = library.Replace(-1, *picture.picture, x, y, btEncr0, picture.alpha.get()); break;
        case imInsert: stored = library.Insert(-1, *picture.picture, x, y, btEncr0, picture.alpha.get()); break;
        case imAppend: stored = library.Add(*picture.picture, x, y, btEncr0, picture.alpha.get()); break;
      }
      // Nothing changed: the files stay as they are.
      if (stored) {
        // Set before Write, so if Write raises, the catch below still reports the in-memory edit
        // as missing from the files. It is cleared only when Write succeeds.
        r.unsaved = true;
        stored = bracket.Write();
        r.unsaved = !stored;
      }
    }
    // Reached after the bracket's scope has closed, so an unstored picture has already left the
    // update state without writing. An error already set is kept; otherwise the text depends on
    // the mode.
    if (!stored) {
      r.message = msg::kImportFailed;
      if (r.error.empty())
        r.error = library.FileName() + ": " +
                  (mode == imAppend ? std::string("the picture cannot be stored")
                                    : "image " + std::to_string(index) + " does not exist");
      return r;
    }
    r.ok = true;
    r.done = 1;
    r.message = msg::kImportOk;
  } catch (const std::exception& e) {
    r.message = msg::kImportFailed;
    r.error = library.FileName() + ": " + e.what();
  }
  return r;
}

std::string ProposedExportName(int32_t index, int fileType) {
  // File type 0 is PNG, 2 is TGA, and any other value is BMP.
  const TImageFormat format = fileType == 0 ? ifPNG : fileType == 2 ? ifTGA : ifBMP;
  return ImageNumberText(index) + PictureExtension(format);
}

TTransferResult ExportOneImage(TGameImages& library, int32_t index, const std::filesystem::path& folder,
                               TImageFormat format) {
  TTransferResult r;
  if (format == ifAuto) format = ifBMP;
  // An index outside the library returns the default result: not ok, no message, no error.
  if (index < 0 || index >= library.ImageCount()) return r;
  std::unique_ptr<TDIB> graphic;
  try {
    int32_t px = 0, py = 0;
    graphic = library.Get(index, px, py);
  } catch (const std::exception& e) {
    // A read failure sets the error but leaves the message empty.
    r.error = library.FileName() + ": image " + std::to_string(index) + ": " + e.what();
    return r;
  }
  if (!graphic) return r;  // no message

  r.path = ExportPictureName(folder, index, format).string();
  std::vector<uint8_t> bytes;
  // Failure builds a fresh result, so an encoding failure carries no path; a write failure below
  // copies the path in.
  if (!EncodeExportPicture(*graphic, format, bytes)) return Failure(msg::kExportFailed, r.path + ": cannot encode");
  try {
    WriteWholeFile(r.path, bytes);
  } catch (const std::exception& e) {
    TTransferResult failure = Failure(msg::kExportFailed, e.what());
    failure.path = r.path;
    return failure;
  }
  r.ok = true;
  r.done = 1;
  // The message of a bitmap written as BMP has no blank before the marks.
  r.message = format == ifBMP && !AsAlphaGraphic(graphic.get()) ? msg::kExportOkBitmapBmp : msg::kExportOk;
  return r;
}

std::optional<TPoint> GetImageOffset(TGameImages& library, int32_t index) {
  if (index < 0 || index >= library.ImageCount()) return std::nullopt;
  return library.GetPoint(index);
}

TTransferResult SetImageOffset(TGameImages& library, int32_t index, TPoint offset) {
  TTransferResult r;
  r.shown = index;
  if (index < 0 || index >= library.ImageCount()) return r;
  // Offsets must fit int16: -32768 and 32767 pass, 32768 fails.
  const auto fits = [](int32_t v) {
    return v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max();
  };
  if (!fits(offset.X) || !fits(offset.Y)) {
    return Failure(msg::kOffsetFailed, library.FileName() + ": an offset must lie within -32768 and 32767");
  }
  try {
    // WIL, WZL and packages store an image of at most 4 pixels as a blank
    // image, which they read back at (0, 0) whatever its header holds.
    int32_t px = 0, py = 0;
    const auto graphic = library.Get(index, px, py);
    // WIS libraries are exempt from the blank-image test. A 2 x 2 image (4 pixels) is refused,
    // while a 5 x 1 image is not. The 64-bit product keeps large sizes from overflowing.
    if (library.ImageType() != t_Wis && graphic && int64_t(graphic->Width()) * graphic->Height() <= 4)
      return Failure(msg::kOffsetFailed,
                     library.FileName() + ": image " + std::to_string(index) + " is blank and has no offset");
    library.SetPoint(index, offset);
  } catch (const std::exception& e) {
    return Failure(msg::kOffsetFailed, library.FileName() + ": " + e.what());
  }
  // The formats skip what they cannot change (an empty slot, an image not yet
  // written): only an offset that reads back counts.
  if (!(library.GetPoint(index) == offset)) {
    return Failure(msg::kOffsetFailed,
                   library.FileName() + ": image " + std::to_string(index) + " does not take an offset");
  }
  r.ok = true;
  r.message = msg::kOffsetOk;
  return r;
}

}  // namespace ombrelia
