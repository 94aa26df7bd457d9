// Copying a range of images from one library into another (or into the same
// one), and moving a range within a library.
//
// A copied image goes through the picture an export writes of it (PNG: its
// colours, and its alpha plane as the alpha channel) and is stored as an
// import of that picture stores it: brought to the target's depth (the
// 8-bit palette mapping), its alpha kept where the target keeps alpha
// planes, compressed by the flag given, with the image's offset. So a copy
// stores exactly what exporting the images and importing the pictures
// would, in one save. An image without pixels is copied as the target's
// blank image, so the numbers of the range stay together.
//
// A move keeps every record as it is (nothing is encoded again).
#pragma once

#include <cstdint>

#include "core/GameImages.h"
#include "transfers/Transfer.h"

namespace ombrelia {

enum TCopyMode : uint8_t {
  cmAppend,   // after the last image
  cmInsert,   // before image `at`
  cmReplace,  // over image `at` and the ones after it; past the last image appended
};

struct TCopyOptions {
  int32_t first = 0, last = 0;  // the source's images, inclusive
  TCopyMode mode = cmAppend;
  int32_t at = 0;               // cmInsert, cmReplace: 0 to the target's image count
  uint8_t btEncr0 = 0;          // the compression flag of the stored images
  unsigned threads = 0;         // workers reading and encoding (0: one per processor)
};

// Copies source's images first..last into target and writes target once.
// Fails (writing nothing) for a range outside the source, a place outside
// the target, or a target that cannot be written; a cancel writes nothing.
// done counts the images stored. source may be target.
TTransferResult CopyImages(const TGameImages& source, TGameImages& target, const TCopyOptions& options,
                           IProgress* progress = nullptr);

// Moves images first..last of library so that the first of them becomes
// image `to` of the result; one save. Fails for a range or place outside
// the library.
TTransferResult MoveImages(TGameImages& library, int32_t first, int32_t last, int32_t to,
                           IProgress* progress = nullptr);

}  // namespace ombrelia
