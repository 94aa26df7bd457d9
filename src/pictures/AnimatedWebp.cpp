// Animated WebP through libwebp's animation encoder, lossless.
#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/StringUtil.h"
#include "pictures/AnimatedPicture.h"

namespace ombrelia {

// Both ".png" and ".apng" choose Apng, since an animated PNG keeps the PNG extension; any other
// extension gives nullopt.
std::optional<TAnimationFormat> AnimationFormatOf(const std::string& fileName) {
  const std::string ext = ExtractFileExt(fileName);
  if (SameText(ext, ".webp")) return TAnimationFormat::WebP;
  if (SameText(ext, ".gif")) return TAnimationFormat::Gif;
  if (SameText(ext, ".png") || SameText(ext, ".apng")) return TAnimationFormat::Apng;
  return std::nullopt;
}

namespace {

// Frees the encoder and the picture however the encoding ends.
struct TWebpState {
  // Null until WebPAnimEncoderNew succeeds, so the destructor deletes only an encoder that exists.
  WebPAnimEncoder* encoder = nullptr;
  WebPPicture picture;
  WebPData data;
  // The picture and data are initialised here so that freeing them is valid on every early return,
  // even before any frame.
  TWebpState() {
    WebPPictureInit(&picture);
    WebPDataInit(&data);
  }
  ~TWebpState() {
    WebPPictureFree(&picture);
    WebPDataClear(&data);
    if (encoder) WebPAnimEncoderDelete(encoder);
  }
};

}  // namespace

bool EncodeAnimatedWebp(const TAnimation& animation, std::vector<uint8_t>& out, std::string& error) {
  if (animation.width <= 0 || animation.height <= 0 || animation.width > WEBP_MAX_DIMENSION ||
      animation.height > WEBP_MAX_DIMENSION) {
    error = "WebP pictures are at most " + std::to_string(WEBP_MAX_DIMENSION) + " pixels wide and high";
    return false;
  }
  TWebpState state;
  WebPAnimEncoderOptions options;
  WebPConfig config;
  if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&config)) {
    error = "the WebP encoder does not match its headers";
    return false;
  }
  // In WebP a loop count of 0 repeats forever; 1 plays the animation once.
  options.anim_params.loop_count = animation.loop ? 0 : 1;
  // With mixed coding off, every frame keeps the lossless setting instead of the encoder picking
  // lossy per frame.
  options.allow_mixed = 0;
  config.lossless = 1;
  config.quality = 75;  // the effort of the lossless coder
  config.method = 4;
  state.encoder = WebPAnimEncoderNew(animation.width, animation.height, &options);
  if (!state.encoder) {
    error = "the WebP encoder could not start";
    return false;
  }
  // framesPerSecond is taken as at least 1; at 3 fps each frame lasts 333.33 ms.
  const double frameMs = 1000.0 / std::max(1, animation.framesPerSecond);
  int frame = 0;
  for (const TRgbaImage& image : animation.frames) {
    // Freed and reset for each frame, so the previous frame's pixels are released before the next
    // import.
    WebPPictureFree(&state.picture);
    WebPPictureInit(&state.picture);
    state.picture.use_argb = 1;
    state.picture.width = animation.width;
    state.picture.height = animation.height;
    // Times from the start, each rounded on its own, so that delays of
    // fractional milliseconds do not add up to a drift.
    const int timestamp = int(std::lround(frame * frameMs));
    if (!WebPPictureImportRGBA(&state.picture, image.pixels.data(), animation.width * 4) ||
        !WebPAnimEncoderAdd(state.encoder, &state.picture, timestamp, &config)) {
      error = std::string("WebP: ") + WebPAnimEncoderGetError(state.encoder);
      return false;
    }
    ++frame;
  }
  // The closing null picture gives the end time, which sets how long the last frame lasts: two
  // frames at 3 fps start at 0 and 333 and end at 667.
  if (!WebPAnimEncoderAdd(state.encoder, nullptr, int(std::lround(frame * frameMs)), nullptr) ||
      !WebPAnimEncoderAssemble(state.encoder, &state.data)) {
    error = std::string("WebP: ") + WebPAnimEncoderGetError(state.encoder);
    return false;
  }
  out.assign(state.data.bytes, state.data.bytes + state.data.size);
  return true;
}

}  // namespace ombrelia
