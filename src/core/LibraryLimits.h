// Limits every library format shares: image headers keep width and height as
// 16-bit numbers, index entries keep file positions as 32-bit numbers, and
// what a damaged file may make a reader allocate is bounded.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "core/Dib.h"
#include "core/FileStream.h"

namespace ombrelia {

// Bytes of images or blocks reaching past the end of their file read as
// zeros, but only up to this much in a whole library: a header claiming a
// picture far larger than the file holds is damage, and reading it as blank
// keeps a bad file (also one whose many images each claim a little less)
// from making the program allocate gigabytes.
inline constexpr int64_t kMaxMissingBytes = int64_t(16) << 20;
// Pixels a damaged WIS image header may claim beyond what its data can
// produce (they read as index 0); past this the image is unreadable.
inline constexpr int64_t kMaxMissingPixels = int64_t(16) << 20;
// More than zlib (about 1032 to 1) or run-length coding can expand a block:
// a block that claims to describe more pixels than this many times its
// length (plus kMaxMissingBytes) is damage and is not decoded.
inline constexpr int64_t kMaxExpansion = 1100;

// The most bytes the decoded pixels of one image (its colours and its alpha
// plane) may take unless the settings say otherwise: a real sprite is never
// near this, and an image whose header claims more is damage, reported as a
// damaged image and never decoded, so that a small hostile file cannot make
// the program allocate gigabytes.
inline constexpr int64_t kDefaultMaxImageBytes = int64_t(256) << 20;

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
