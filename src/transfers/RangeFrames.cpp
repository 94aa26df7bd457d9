/*
 * Reads a range of images into frames that hold RGBA pixels and offsets, keeping a running total
 * of pixel bytes. It reports progress per image and allows cancelling between images. FrameBoxes
 * then reduces the frames to the sizes and offsets that layout needs.
 */
#include "transfers/RangeFrames.h"

#include <cstdio>
#include <new>

namespace ombrelia {

std::string FrameName(int32_t index) {
  char name[16];
  std::snprintf(name, sizeof name, "%05d", int(index));
  return name;
}

std::vector<TRangeFrame> ReadRangeFrames(const TGameImages& library, int32_t first, int32_t last,
                                         IProgress* progress, int32_t& unreadable) {
  unreadable = 0;
  std::vector<TRangeFrame> frames;
  if (last < first) return frames;
  // The count is taken in 64 bits, so a range from very low to very high numbers cannot overflow.
  TProgressRun run(progress, int64_t(last) - first + 1);
  frames.reserve(size_t(int64_t(last) - first + 1));
  int64_t bytes = 0;
  for (int32_t i = first; i <= last; ++i) {
    // Raises ECancelled before each image when the delegate asks to stop.
    run.Check();
    TRangeFrame frame;
    try {
      int32_t x = 0, y = 0;
      const std::unique_ptr<TDIB> graphic = library.Get(i, x, y);
      if (graphic && !graphic->Empty()) frame.image = GraphicToRgba(*graphic);
      frame.offset = library.GetPoint(i);
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception&) {
      ++unreadable;  // a damaged image is an empty frame
    }
    bytes += int64_t(frame.image.pixels.size());
    // The total is checked after each frame, so reading stops on the frame that passes the limit.
    if (bytes > kMaxBitmapBytes) throw std::bad_alloc();
    frames.push_back(std::move(frame));
    run.Done();
  }
  return frames;
}

std::vector<TFrameBox> FrameBoxes(const std::vector<TRangeFrame>& frames) {
  std::vector<TFrameBox> boxes;
  boxes.reserve(frames.size());
  for (const TRangeFrame& f : frames) boxes.push_back({f.image.width, f.image.height, f.offset.X, f.offset.Y});
  return boxes;
}

}  // namespace ombrelia
