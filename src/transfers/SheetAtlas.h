// The JSON atlas beside a sprite sheet, in the form the common sprite sheet
// packers write and game engines read:
//
//   { "frames": { "00012": { "frame": {"x":0,"y":0,"w":48,"h":80},
//                            "rotated": false, "trimmed": false,
//                            "spriteSourceSize": {"x":0,"y":0,"w":48,"h":80},
//                            "sourceSize": {"w":48,"h":80},
//                            "pivot": {"x":0.5,"y":0.9} }, ... },
//     "meta": { "app": ..., "image": "walk.png", "format": "RGBA8888",
//               "size": {"w":256,"h":160}, "scale": "1", ... } }
//
// "frames" is an object by frame name (the hash form) or an array whose
// entries name themselves in "filename" (the array form). The pivot is the
// standing point as a fraction of the frame's source size: an image whose
// top-left corner lies at offset (x, y) from the standing point has its
// pivot at (-x / width, -y / height).
//
// A trimmed frame (cut to its visible pixels by the packer) sits at
// spriteSourceSize's x and y in a picture of sourceSize; reading puts it back
// there. Rotated frames are refused: this program never turns them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameImages.h"

namespace ombrelia {

enum class TAtlasForm : uint8_t { Hash, Array };

struct TSheetFrame {
  std::string name;
  // The frame's rectangle on the sheet.
  int32_t x = 0, y = 0, width = 0, height = 0;
  // The picture the frame is cut from: its size, and where the rectangle
  // lies in it (trimmed frames; otherwise the whole picture).
  int32_t sourceWidth = 0, sourceHeight = 0, trimX = 0, trimY = 0;
  TPoint offset;  // from the standing point, as the libraries keep it
};

struct TSheetAtlas {
  std::string image;  // the sheet's file name, beside the atlas
  int32_t width = 0, height = 0;
  std::vector<TSheetFrame> frames;
  // Where the frames came from (written only, for the reader's information).
  std::string library, range;
};

// The atlas as JSON text (two spaces of indent, a line end at the end).
std::string WriteAtlasJson(const TSheetAtlas& atlas, TAtlasForm form);

// Reads an atlas of either form. False with error saying why for text that
// is not JSON or lacks what a frame needs (a frame rectangle of whole
// numbers, not rotated, inside its source picture), or a pivot giving an
// offset no library can keep. The sheet's size is checked against the
// picture by the caller; frames are in the order of the file.
bool ReadAtlasJson(std::string_view text, TSheetAtlas& atlas, std::string& error);

}  // namespace ombrelia
