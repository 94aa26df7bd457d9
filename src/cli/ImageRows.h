// The number of images info, list and diff go through, with the warning the
// command line gives for a damaged header. The rows themselves are the
// transfer layer's (transfers/ImageRows.h).
#pragma once

#include <cstdint>

#include "core/GameImages.h"
#include "transfers/ImageRows.h"

namespace ombrelia::cli {

// IndexedImageCount; when the library is damaged (TGameImages::Diagnose), a
// warning naming the file and the damage goes to standard error.
int32_t ImagesOf(const TGameImages& library);

}  // namespace ombrelia::cli
