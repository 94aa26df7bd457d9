// Exporting a range of images as an animated picture: one canvas covering
// every frame placed by its offset, the standing point at the same place in
// each frame (the geometry of the animation preview), the frames scaled by a
// whole factor, pixel for pixel.
#pragma once

#include <cstdint>
#include <filesystem>

#include "core/GameImages.h"
#include "pictures/AnimatedPicture.h"
#include "transfers/Transfer.h"

namespace ombrelia {

struct TAnimationOptions {
  TAnimationFormat format = TAnimationFormat::WebP;
  int framesPerSecond = 10;
  bool loop = true;
  int scale = 1;  // each pixel as scale x scale pixels
};

inline constexpr int kMaxAnimationScale = 16;

// The frames of the images first to last (which lie in the library) on
// their canvas, as the encoders take them. Raises ECancelled and
// std::bad_alloc as ReadRangeFrames, and std::bad_alloc for a canvas too
// large for all its frames.
TAnimation ComposeAnimation(const TGameImages& library, int32_t first, int32_t last, const TAnimationOptions& options,
                            IProgress* progress, int32_t& unreadable);

// Writes the animation of first to last to path. done: frames; skipped:
// images that could not be read (empty frames); message: when colours had
// to be reduced for a GIF, a note saying so, else the export's success
// text. Fails with error naming the file and the cause; a cancel writes
// nothing.
TTransferResult ExportAnimation(const TGameImages& library, int32_t first, int32_t last,
                                const std::filesystem::path& path, const TAnimationOptions& options,
                                IProgress* progress = nullptr);

// The note of a GIF whose colours were reduced.
inline constexpr const char* kColoursReducedNote = "GIF 每帧最多 256 色，部分帧的颜色已减少";

}  // namespace ombrelia
