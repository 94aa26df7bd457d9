// Removing a range of images from a library (later images move down), or
// blanking them in place (every number stays).
#pragma once

#include <cstdint>

#include "core/GameImages.h"
#include "transfers/Transfer.h"

namespace ombrelia {

enum TDeleteMode : uint8_t {
  dmRemove = 0,  // "彻底删除"
  dmBlank = 1,   // "空图片代替": empty slots
};

// The range a delete works on: a negative first becomes 0, both are cut to
// the last image, and a first above the last is lowered to it. Empty (first >
// last) for a library without images.
struct TDeleteRange {
  int32_t first = 0;
  int32_t last = -1;
  bool Empty() const { return last < first; }
};
TDeleteRange ClampDeleteRange(int32_t first, int32_t last, int32_t imageCount);

// Removes or blanks the clamped range and rewrites the library. On a library
// without images nothing happens and no message is shown. selectedIndex is
// the window's selected image: removing a range that holds it gives the new
// selection -1. done is the number of images removed or blanked. A cancel
// (before the first image, or while the library is written) writes nothing,
// and the library puts its records back as they are on disk.
TTransferResult DeleteImages(TGameImages& library, int32_t first, int32_t last, TDeleteMode mode,
                             int32_t selectedIndex = -1, IProgress* progress = nullptr);

}  // namespace ombrelia
