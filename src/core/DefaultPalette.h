// The fixed 256-colour table of every 8-bit bitmap the program produces, the
// target of every conversion to 8 bits, and the palette of a new 8-bit library.
#pragma once

#include <cstdint>

#include "core/Dib.h"

namespace ombrelia {

// The default palette as blue, green, red, 0 entries.
const TRGBQuads& DefaultPalette();

// The palette index whose colour is nearest to (r, g, b). Black (0, 0, 0)
// gives index 0, the transparent colour; any other colour is matched among
// entries 1-255 only, so a visible pixel never becomes transparent through
// the conversion. Distance: squared differences, red, green and blue weighted
// 3, 4, 2; ties go to the lower index.
uint8_t NearestPaletteIndex(uint8_t r, uint8_t g, uint8_t b);

}  // namespace ombrelia
