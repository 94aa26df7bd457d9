#include "core/FramePlacement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ombrelia {

int64_t ScaledLength(int64_t length, int percent) {
  if (length <= 0) return 0;
  return std::max<int64_t>(1, (length * percent + 50) / 100);
}

TFrameRect PlaceFrame(int64_t originX, int64_t originY, const TFrameBox& frame, int percent) {
  // Offsets scale about the standing point and round half away from zero,
  // so that a negative offset and its mirror land the same distance off.
  auto offset = [percent](int32_t v) { return int64_t(std::llround(double(v) * percent / 100.0)); };
  return {originX + offset(frame.offsetX), originY + offset(frame.offsetY), ScaledLength(frame.width, percent),
          ScaledLength(frame.height, percent)};
}

TFrameCanvas LayOutFrames(std::span<const TFrameBox> frames, int percent) {
  TFrameCanvas canvas;
  int64_t left = std::numeric_limits<int64_t>::max(), top = left;
  int64_t right = std::numeric_limits<int64_t>::min(), bottom = right;
  // First about a standing point at (0, 0), then moved into the canvas.
  canvas.frames.reserve(frames.size());
  for (const TFrameBox& box : frames) {
    TFrameRect rect = PlaceFrame(0, 0, box, percent);
    if (rect.Empty()) rect = {};
    else {
      left = std::min(left, rect.x);
      top = std::min(top, rect.y);
      right = std::max(right, rect.x + rect.width);
      bottom = std::max(bottom, rect.y + rect.height);
    }
    canvas.frames.push_back(rect);
  }
  if (left > right) return canvas;
  canvas.width = right - left;
  canvas.height = bottom - top;
  canvas.originX = -left;
  canvas.originY = -top;
  for (TFrameRect& rect : canvas.frames)
    if (!rect.Empty()) rect.x -= left, rect.y -= top;
  return canvas;
}

}  // namespace ombrelia
