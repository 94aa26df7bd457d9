// Animated pictures: WebP (through libwebp's animation encoder), GIF
// (through giflib) and APNG (our PNG writer with the animation chunks), each
// from frames that all cover one canvas.
//
// Every frame replaces the whole canvas: a pixel transparent in a frame
// shows the page behind, not the frame before it.
// - WebP: lossless, full alpha.
// - GIF: one transparent index; a pixel of alpha below 128 is transparent,
//   any other opaque. One palette for the whole animation when all frames
//   together have at most 255 colours, else one palette per frame; a frame
//   of more than 255 colours is reduced to 255 (coloursReduced). Delays are
//   kept in hundredths of a second, as GIF stores them.
// - APNG: lossless, full alpha; its first frame is the picture a reader
//   without animation shows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/RgbaImage.h"

namespace ombrelia {

enum class TAnimationFormat : uint8_t { WebP, Gif, Apng };

// The format by the file name's extension, ignoring case: ".webp", ".gif",
// ".png" or ".apng"; nothing for any other.
std::optional<TAnimationFormat> AnimationFormatOf(const std::string& fileName);

struct TAnimation {
  int32_t width = 0, height = 0;
  std::vector<TRgbaImage> frames;  // each of the canvas's size
  int framesPerSecond = 10;
  bool loop = true;  // play again from the start forever, else once
};

// Encodes the animation into out. False with error saying why (a canvas
// larger than the format allows, an encoder that failed).
bool EncodeAnimatedWebp(const TAnimation& animation, std::vector<uint8_t>& out, std::string& error);
bool EncodeAnimatedGif(const TAnimation& animation, std::vector<uint8_t>& out, bool& coloursReduced,
                       std::string& error);
bool EncodeApng(const TAnimation& animation, std::vector<uint8_t>& out, std::string& error);

}  // namespace ombrelia
