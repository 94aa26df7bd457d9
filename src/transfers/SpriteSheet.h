// Sprite sheets: the images of a range packed into one PNG (shelves, no
// turning) with a JSON atlas beside it (same name, ".json") that gives each
// frame's rectangle, its size and its pivot (the standing point), and the
// frames of such a sheet cut out again for an import.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Dib.h"
#include "core/GameImages.h"
#include "transfers/SheetAtlas.h"
#include "transfers/Transfer.h"

namespace ombrelia {

struct TSheetOptions {
  TAtlasForm form = TAtlasForm::Hash;
  int32_t padding = 0;   // empty pixels between frames
  int32_t maxWidth = 0;  // 0: a sheet about as wide as it is high
};

// The atlas beside a sheet picture: the picture's name with ".json".
std::filesystem::path AtlasPathOf(const std::filesystem::path& sheet);

// Writes the images first to last (which must lie in the library) as the
// sheet picture png and its atlas. An empty or unreadable image is a frame
// of size 0. done: frames written; skipped: images that could not be read;
// path: the picture. Fails (error names the file and the cause) when a file
// cannot be written or the frames are too large for one sheet; a cancel
// writes nothing.
TTransferResult ExportSpriteSheet(const TGameImages& library, int32_t first, int32_t last,
                                  const std::filesystem::path& png, const TSheetOptions& options,
                                  IProgress* progress = nullptr);

// A sheet read for an import: its picture as decoded and its frames.
struct TLoadedSheet {
  TDIB picture;
  bool hasAlpha = false;
  std::vector<TSheetFrame> frames;
};

// Reads an atlas and the picture it names (its file name, looked for beside
// the atlas; without one, the atlas's name with ".png"). False with error
// naming the file and the cause when either cannot be read or a frame lies
// outside the picture.
bool LoadSpriteSheet(const std::filesystem::path& atlas, TLoadedSheet& sheet, std::string& error);

// Frame i of the sheet prepared for import into library, by the rules of a
// PNG picture file's import; a frame of size 0 is the library's blank.
void PrepareSheetFrame(const TLoadedSheet& sheet, size_t i, TGameImages& library, std::unique_ptr<TDIB>& picture,
                       std::unique_ptr<TDIB>& alpha);

}  // namespace ombrelia
