// Turns the core's bitmaps into Qt images for the screen; nothing else of the
// window looks at pixels.
#pragma once

#include <QImage>

namespace ombrelia {
class TDIB;
}

namespace ombrelia::app {

// A 32-bit thumbnail of TGameImages::StretchBlt (blue, green, red, alpha, not
// premultiplied, rows bottom-up) as an ARGB image.
QImage ThumbnailToImage(const TDIB& thumbnail);

// An image as read from a library. transparent: pixels of raw value 0 are
// left out and an alpha plane (a TPNGObject with PNG colour type 4 or 6) is
// applied; otherwise every pixel is shown opaque in its colour (raw 0 black).
QImage GraphicToImage(const TDIB& graphic, bool transparent);

}  // namespace ombrelia::app
