// Packing pictures onto one sheet in shelves: the pictures, tallest first,
// go left to right along a shelf until the next one would pass the sheet's
// width, then a new shelf starts under the tallest of the last. No picture is
// turned. Simple and good enough for the frames of a sprite (frames of one
// animation are of similar heights, which is where shelves do well).
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace ombrelia {

struct TSheetSize {
  int32_t width = 0, height = 0;
};

struct TSheetLayout {
  int64_t width = 0, height = 0;  // the sheet; 1 x 1 when nothing is on it
  // Each picture's top-left corner, in the order given; a picture of size 0
  // is placed at (0, 0) and takes no room.
  std::vector<std::pair<int64_t, int64_t>> places;
};

// padding: empty pixels between two pictures (not at the sheet's edges).
// maxWidth: the widest the sheet may be; 0 chooses a width that makes the
// sheet about square. A picture wider than maxWidth widens the sheet to its
// own width, on a shelf of its own.
TSheetLayout PackShelves(std::span<const TSheetSize> sizes, int32_t padding, int32_t maxWidth);

}  // namespace ombrelia
