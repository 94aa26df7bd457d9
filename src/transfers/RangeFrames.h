// The images of a range read as the frames of a sprite: each image's pixels
// with their transparency (GraphicToRgba) and its offset. What the sprite
// sheet and the animated pictures are made from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/GameImages.h"
#include "core/Progress.h"
#include "core/RgbaImage.h"

namespace ombrelia {

struct TRangeFrame {
  TRgbaImage image;  // empty for an empty slot or an image that cannot be read
  TPoint offset;
};

// The name of a frame: the image number with at least five digits ("00012").
std::string FrameName(int32_t index);

// Reads the images first to last (which lie in the library) through the
// library's const reads. An image that cannot be read gives an empty frame
// and counts in unreadable. Raises ECancelled when the delegate stops it,
// std::bad_alloc when the frames together pass kMaxBitmapBytes.
std::vector<TRangeFrame> ReadRangeFrames(const TGameImages& library, int32_t first, int32_t last,
                                         IProgress* progress, int32_t& unreadable);

// The frames' sizes and offsets, for LayOutFrames.
std::vector<TFrameBox> FrameBoxes(const std::vector<TRangeFrame>& frames);

}  // namespace ombrelia
