// Where the frames of an animation go: each image is drawn with its top-left
// corner at its offset from the standing point (the point the figure stands
// on, the same in every frame), so a walk cycle keeps its feet in place. The
// animation preview draws one frame at a time about the middle of its stage;
// an animated picture needs one canvas that covers every frame of the range.
// Both scale offsets about the standing point and sizes alike, by a percent.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace ombrelia {

// An image's size and its offset (where its top-left corner goes relative to
// the standing point). A frame of size 0 (an empty or unreadable image) is
// drawn nowhere.
struct TFrameBox {
  int32_t width = 0, height = 0;
  int32_t offsetX = 0, offsetY = 0;
};

struct TFrameRect {
  int64_t x = 0, y = 0, width = 0, height = 0;
  bool Empty() const { return width <= 0 || height <= 0; }
  friend bool operator==(const TFrameRect&, const TFrameRect&) = default;
};

// A length at percent: rounded to the nearest pixel, at least 1 for a
// length that is not 0.
int64_t ScaledLength(int64_t length, int percent);

// The rectangle of a frame drawn about the standing point (originX, originY)
// at percent: the offset and the size scaled, each rounded to the pixel.
TFrameRect PlaceFrame(int64_t originX, int64_t originY, const TFrameBox& frame, int percent);

// One canvas for a run of frames at percent: the smallest rectangle that
// holds every frame that is not empty, the standing point's place in it
// (which may lie outside the canvas when no frame covers it), and each
// frame's rectangle on the canvas (empty for an empty frame). Without any
// frame that is not empty the canvas is 1 x 1 with the standing point at its
// corner.
struct TFrameCanvas {
  int64_t width = 1, height = 1;
  int64_t originX = 0, originY = 0;
  std::vector<TFrameRect> frames;
};
TFrameCanvas LayOutFrames(std::span<const TFrameBox> frames, int percent);

}  // namespace ombrelia
