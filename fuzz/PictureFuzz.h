// The body of the PNG, BMP and TGA targets: decode the input, check the
// picture, encode it and decode it again, and read it from a file the way
// an import does, onto a library that keeps picture depths (WZL) and one
// that brings them to 16 bits (WIL).
#pragma once

#include <cstddef>
#include <cstdint>

#include "pictures/ImageFormat.h"

namespace ombrelia::fuzz {

void FuzzPicture(const uint8_t* data, size_t size, TImageFormat format);

}  // namespace ombrelia::fuzz
