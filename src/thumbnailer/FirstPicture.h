// The picture a file manager shows for a library: its first image that is
// not blank, scaled to fit a square box.
#pragma once

#include <memory>
#include <string>

#include "core/Dib.h"

namespace ombrelia::thumbnailer {

// How many images at the start of a library are looked at for one that is
// not blank, and the largest stored image that is decoded, so that a library
// of many blank or huge images costs no more than a few small ones.
inline constexpr int32_t kImagesLookedAt = 64;
inline constexpr int64_t kLargestStoredImage = int64_t(64) << 20;

struct TFirstPicture {
  std::unique_ptr<TDIB> picture;  // 32 bits: blue, green, red, alpha
  int32_t index = -1;
  std::string error;  // why there is no picture
};

// Opens the library (its header and index; a package with the password of
// the password list, else the default password, never asking) and scales the
// first image with a visible pixel to fit size x size, never enlarging it.
TFirstPicture FirstPicture(const std::string& file, int32_t size);

}  // namespace ombrelia::thumbnailer
