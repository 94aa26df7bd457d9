// Limits every library format shares: image headers keep width and height as
// 16-bit numbers, and index entries keep file positions as 32-bit numbers.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "core/Dib.h"
#include "core/FileStream.h"

namespace ombrelia {

// Whether a picture's size can be stored in an image header.
inline bool FitsImageHeader(const TDIB& picture) {
  return picture.Width() <= std::numeric_limits<int16_t>::max() &&
         picture.Height() <= std::numeric_limits<int16_t>::max();
}

// A position in a library file as an index entry holds it; raises EFileError
// when the file would grow past what 32-bit entries can address.
inline int32_t CheckedFilePosition(int64_t position, const std::string& fileName) {
  if (position > std::numeric_limits<int32_t>::max())
    throw EFileError("the library \"" + fileName + "\" would pass 2 GB, the largest size its index can address");
  return int32_t(position);
}

}  // namespace ombrelia
