// The images a library's index holds, one row each, as the command line's
// info and list print them and the editor can show them: decoded size,
// offset, stored bytes and storage, whether the image has an alpha plane,
// and the CRC-32 of its decoded pixels, so that two versions of a library
// can be compared image by image.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/GameImages.h"

namespace ombrelia {

struct TImageRow {
  int32_t index = 0;
  int width = 0, height = 0;
  TPoint offset;
  long long bytes = 0;  // bytes in the data file
  std::string storage;  // "none", "rle", "zlib"; "" for an empty slot
  bool alpha = false;   // the decoded graphic carries an alpha plane
  uint32_t crc = 0;     // of the decoded bitmap's raw buffer (bottom-up rows padded to 4 bytes)
  bool readable = false;
};

// The number of images the index holds: ImageCount(), not the count a
// damaged header may claim (HeaderImageCount()). A front end may warn when
// the two differ.
int32_t IndexedImageCount(const TGameImages& library);

// Decodes image index and describes it; the bitmap, when wanted, is handed
// over (nullptr when the image cannot be read).
TImageRow DescribeImage(TGameImages& library, int32_t index, std::unique_ptr<TDIB>* bitmap = nullptr);

}  // namespace ombrelia
