/*
 * Exports a range of library images as one packed PNG with its JSON atlas, and reads such a pair
 * back for an import. ExportSpriteSheet reads the frames, packs their sizes into shelves and draws
 * each frame at its place. It records each frame in a TSheetAtlas, then encodes both files before
 * writing either. LoadSpriteSheet reads and checks the atlas, decodes the picture it names and
 * checks that every frame lies inside it. PrepareSheetFrame then cuts frame i out of that loaded
 * sheet, relying on those checks to copy pixels without bounds tests of its own.
 */
#include "transfers/SpriteSheet.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/FileStream.h"
#include "core/RgbaImage.h"
#include "core/SheetPacking.h"
#include "pictures/ImageFormat.h"
#include "pictures/PngCodec.h"
#include "transfers/ExportPicture.h"
#include "transfers/RangeFrames.h"

namespace ombrelia {

namespace fs = std::filesystem;

fs::path AtlasPathOf(const fs::path& sheet) {
  // Works on a copy because replace_extension changes the path in place: walk.png gives walk.json,
  // and a name without an extension gets .json added.
  fs::path atlas = sheet;
  return atlas.replace_extension(".json");
}

TTransferResult ExportSpriteSheet(const TGameImages& library, int32_t first, int32_t last, const fs::path& png,
                                  const TSheetOptions& options, IProgress* progress) {
  TTransferResult r;
  r.message = msg::kExportFailed;
  try {
    int32_t unreadable = 0;
    const std::vector<TRangeFrame> frames = ReadRangeFrames(library, first, last, progress, unreadable);
    std::vector<TSheetSize> sizes;
    // sizes[i] matches frames[i], so layout.places[i] is the place of frame i.
    for (const TRangeFrame& f : frames) sizes.push_back({f.image.width, f.image.height});
    const TSheetLayout layout = PackShelves(sizes, options.padding, options.maxWidth);
    // A layout beyond int32 takes the same "too large for one sheet" path as a failed allocation.
    if (layout.width > INT32_MAX || layout.height > INT32_MAX) throw std::bad_alloc();

    TRgbaImage sheet(int32_t(layout.width), int32_t(layout.height));
    TSheetAtlas atlas;
    atlas.image = png.filename().string();
    atlas.width = sheet.width;
    atlas.height = sheet.height;
    atlas.library = fs::path(library.FileName()).filename().string();
    // One image gives "7"; a range gives "3-9".
    atlas.range = first == last ? std::to_string(first) : std::to_string(first) + "-" + std::to_string(last);
    for (size_t i = 0; i < frames.size(); ++i) {
      const TRangeFrame& f = frames[i];
      const auto [x, y] = layout.places[i];
      DrawScaled(sheet, f.image, {x, y, f.image.width, f.image.height});
      // Exported frames are never trimmed: the source size is the frame size and the trim is 0.
      atlas.frames.push_back({FrameName(first + int32_t(i)), int32_t(x), int32_t(y), f.image.width, f.image.height,
                              f.image.width, f.image.height, 0, 0, f.offset});
    }

    std::vector<uint8_t> bytes;
    if (!EncodePng(RgbaToDib(sheet), bytes)) throw std::bad_alloc();
    const std::string json = WriteAtlasJson(atlas, options.form);
    // Both files are encoded before this last cancel check and written after it, so a cancel here
    // writes nothing.
    CheckCancelled(progress);
    WriteWholeFile(png, bytes);
    WriteWholeFile(AtlasPathOf(png), reinterpret_cast<const uint8_t*>(json.data()), json.size());
    r.ok = true;
    r.message = msg::kExportOk;
    // Unreadable images are still frames of the sheet; they are counted as skipped rather than
    // done.
    r.done = int32_t(frames.size()) - unreadable;
    r.skipped = unreadable;
    r.path = png.string();
  } catch (const ECancelled&) {
    SetCancelled(r, png.string());
  } catch (const std::bad_alloc&) {
    r.error = png.string() + ": the frames are too large for one sheet";
  } catch (const std::exception& e) {
    r.error = e.what();
  }
  return r;
}

bool LoadSpriteSheet(const fs::path& atlasPath, TLoadedSheet& sheet, std::string& error) {
  try {
    TFileStream file(atlasPath, TOpenMode::Read);
    // An atlas of a few hundred bytes a frame: anything near this size is no atlas.
    constexpr int64_t kMaxAtlasBytes = int64_t(256) << 20;
    if (file.Size() > kMaxAtlasBytes) {
      error = atlasPath.string() + ": too large for a sprite sheet atlas";
      return false;
    }
    std::string text(size_t(file.Size()), '\0');
    // The string is shrunk to the number of bytes the read returns, which may be fewer than the
    // reported size.
    text.resize(file.ReadAt(0, text.data(), text.size()));
    TSheetAtlas atlas;
    if (!ReadAtlasJson(text, atlas, error)) {
      // The atlas path is put in front of ReadAtlasJson's own cause.
      error = atlasPath.string() + ": " + error;
      return false;
    }
    // The sheet lies beside its atlas: only the file name of "image" counts.
    const fs::path picturePath = atlas.image.empty() ? fs::path(atlasPath).replace_extension(".png")
                                                     : atlasPath.parent_path() / fs::path(atlas.image).filename();
    TFileStream pictureFile(picturePath, TOpenMode::Read);
    // The read is capped at kMaxBitmapBytes, so at most that many bytes reach the decoder.
    std::vector<uint8_t> bytes(size_t(std::min<int64_t>(pictureFile.Size(), kMaxBitmapBytes)));
    bytes.resize(pictureFile.ReadAt(0, bytes.data(), bytes.size()));
    TLoadedSheet read;
    TPngInfo info;
    if (!DecodePng(bytes, read.picture, &info)) {
      error = picturePath.string() + ": not a PNG picture that can be read";
      return false;
    }
    read.hasAlpha = info.HasAlpha;
    for (const TSheetFrame& f : atlas.frames) {
      // The 64-bit sums keep a frame near INT32_MAX from wrapping past the test.
      if (int64_t(f.x) + f.width > read.picture.Width() || int64_t(f.y) + f.height > read.picture.Height()) {
        error = atlasPath.string() + ": frame \"" + f.name + "\" lies outside the sheet " + picturePath.string();
        return false;
      }
    }
    read.frames = std::move(atlas.frames);
    // Moved into the caller's sheet only after every check, so any failure leaves the sheet as it
    // was.
    sheet = std::move(read);
    return true;
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
}

void PrepareSheetFrame(const TLoadedSheet& sheet, size_t i, TGameImages& library, std::unique_ptr<TDIB>& picture,
                       std::unique_ptr<TDIB>& alpha) {
  // i must be below sheet.frames.size(); it is not checked here.
  const TSheetFrame& f = sheet.frames[i];
  TDIB cut;
  // The frame at its place in its source picture (a trimmed frame gets back
  // its transparent border), at the sheet's depth and colours. A source too
  // large for a bitmap imports as the blank.
  if (f.width > 0 && f.height > 0 && cut.SetSize(f.sourceWidth, f.sourceHeight, sheet.picture.BitCount())) {
    // The colour table is copied so that a paletted sheet keeps its colours in the cut.
    cut.ColorTable() = sheet.picture.ColorTable();
    const size_t bytesPerPixel = size_t(sheet.picture.BytesPerPixel());
    for (int32_t y = 0; y < f.height; ++y)
      std::memcpy(cut.ScanLine(f.trimY + y) + size_t(f.trimX) * bytesPerPixel,
                  sheet.picture.ScanLine(f.y + y) + size_t(f.x) * bytesPerPixel, size_t(f.width) * bytesPerPixel);
  }
  PrepareImportPng(std::move(cut), sheet.hasAlpha, library, picture, alpha);
}

}  // namespace ombrelia
