// What info, list and diff show of one image: its decoded size, offset,
// stored bytes and storage, whether it has an alpha plane, and the CRC-32 of
// its decoded pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/GameImages.h"

namespace ombrelia::cli {

struct ImageRow {
  int32_t index = 0;
  int width = 0, height = 0;
  TPoint offset;
  long long bytes = 0;  // bytes in the data file
  std::string storage;  // "none", "rle", "zlib"; "" for an empty slot
  bool alpha = false;   // the decoded graphic carries an alpha plane
  uint32_t crc = 0;     // of the decoded bitmap's raw buffer (bottom-up rows padded to 4 bytes)
  bool readable = false;
};

// The number of images the commands go through: the records read through the
// index (WIS: the images found in the file), not the count a damaged header
// may claim. When the two differ, a warning naming the file goes to standard
// error.
int32_t ImagesOf(const TGameImages& library);

// Decodes image index and describes it; the bitmap, when wanted, is handed
// over (nullptr when the image cannot be read).
ImageRow DescribeImage(TGameImages& library, int32_t index, std::unique_ptr<TDIB>* bitmap = nullptr);

}  // namespace ombrelia::cli
