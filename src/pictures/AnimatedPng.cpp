// Animated PNG: a PNG whose image data is the first frame, with the
// animation chunks that readers of animation follow: acTL (frame count and
// plays) after the header, an fcTL (size, place, delay, disposal and
// blending) before each frame's data, and the data of every frame after the
// first in fdAT chunks, which carry a sequence number before the zlib bytes.
// fcTL and fdAT share one sequence, starting at 0.
#include <algorithm>
#include <cstring>
#include <new>

#include "pictures/AnimatedPicture.h"
#include "pictures/PngCodec.h"

namespace ombrelia {
namespace {

// No chunk holds more than this many bytes of image data.
constexpr size_t kMaxDataBytes = size_t(1) << 20;

void Put32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}

void Put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v >> 8);
  p[1] = uint8_t(v);
}

// The frame rate as a delay fraction: one frame in 1/fps seconds, exactly.
void AppendFrameControl(std::vector<uint8_t>& file, uint32_t& sequence, const TAnimation& animation) {
  uint8_t control[26];
  Put32(control, sequence++);
  Put32(control + 4, uint32_t(animation.width));
  Put32(control + 8, uint32_t(animation.height));
  Put32(control + 12, 0);  // x
  Put32(control + 16, 0);  // y
  Put16(control + 20, 1);
  Put16(control + 22, uint16_t(std::clamp(animation.framesPerSecond, 1, 0xFFFF)));
  control[24] = 0;  // dispose: none (the next frame covers the whole canvas)
  control[25] = 0;  // blend: source, so transparent pixels replace the frame before
  AppendPngChunk(file, "fcTL", control, sizeof control);
}

}  // namespace

bool EncodeApng(const TAnimation& animation, std::vector<uint8_t>& out, std::string& error) {
  if (animation.width <= 0 || animation.height <= 0 || animation.frames.empty()) {
    error = "an animated PNG needs a frame";
    return false;
  }
  try {
    std::vector<uint8_t> file;
    uint32_t sequence = 0;
    for (size_t i = 0; i < animation.frames.size(); ++i) {
      const TDIB frame = RgbaToDib(animation.frames[i]);
      std::vector<uint8_t> stream;
      if (!CompressPngImage(frame, stream)) {
        error = "the frames could not be compressed";
        return false;
      }
      if (i == 0) {
        StartPngFile(file, frame);
        uint8_t control[8];
        Put32(control, uint32_t(animation.frames.size()));
        Put32(control + 4, animation.loop ? 0 : 1);  // plays; 0 is forever
        AppendPngChunk(file, "acTL", control, sizeof control);
      }
      AppendFrameControl(file, sequence, animation);
      for (size_t pos = 0; pos < stream.size(); pos += kMaxDataBytes) {
        const size_t n = std::min(kMaxDataBytes, stream.size() - pos);
        if (i == 0) {
          AppendPngChunk(file, "IDAT", stream.data() + pos, n);
        } else {
          std::vector<uint8_t> data(4 + n);
          Put32(data.data(), sequence++);
          std::memcpy(data.data() + 4, stream.data() + pos, n);
          AppendPngChunk(file, "fdAT", data.data(), data.size());
        }
      }
    }
    AppendPngChunk(file, "IEND", nullptr, 0);
    out = std::move(file);
    return true;
  } catch (const std::bad_alloc&) {
    error = "the animation is too large";
    return false;
  }
}

}  // namespace ombrelia
