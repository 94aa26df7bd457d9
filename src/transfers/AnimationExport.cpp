/*
 * Turns a range of library images into one animation and writes it to a file. ComposeAnimation
 * reads the range's frames, clamps the scale, lays every frame out on one shared canvas, and draws
 * each scaled frame into its own full-canvas RGBA image. ExportAnimation hands that animation to
 * the encoder of the chosen format. It writes the bytes only after a last cancel check, and turns
 * every exception into a failed result.
 */
#include "transfers/AnimationExport.h"

#include <algorithm>
#include <new>

#include "core/FramePlacement.h"
#include "transfers/ExportPicture.h"
#include "transfers/RangeFrames.h"

namespace ombrelia {

TAnimation ComposeAnimation(const TGameImages& library, int32_t first, int32_t last, const TAnimationOptions& options,
                            IProgress* progress, int32_t& unreadable) {
  const std::vector<TRangeFrame> frames = ReadRangeFrames(library, first, last, progress, unreadable);
  // A scale of 0 or below draws at 1, and one above kMaxAnimationScale draws at that limit, so 40
  // draws at 16.
  const int scale = std::clamp(options.scale, 1, kMaxAnimationScale);
  const TFrameCanvas canvas = LayOutFrames(FrameBoxes(frames), 100 * scale);
  // The product of width, height, 4 bytes per pixel and frame count is checked before any frame is
  // allocated. For example, 1000 x 1000 with 50 frames is 200,000,000 bytes. An excess throws
  // bad_alloc, which ExportAnimation reports as frames too large.
  if (canvas.width > INT32_MAX || canvas.height > INT32_MAX ||
      canvas.width * canvas.height * 4 * int64_t(frames.size()) > kMaxBitmapBytes)
    throw std::bad_alloc();
  TAnimation animation;
  animation.width = int32_t(canvas.width);
  animation.height = int32_t(canvas.height);
  animation.framesPerSecond = options.framesPerSecond;
  animation.loop = options.loop;
  animation.frames.reserve(frames.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    // There is one full canvas per read frame, unreadable ones included, so done below is frames
    // minus unreadable.
    TRgbaImage image(animation.width, animation.height);
    DrawScaled(image, frames[i].image, canvas.frames[i]);
    animation.frames.push_back(std::move(image));
  }
  return animation;
}

TTransferResult ExportAnimation(const TGameImages& library, int32_t first, int32_t last,
                                const std::filesystem::path& path, const TAnimationOptions& options,
                                IProgress* progress) {
  TTransferResult r;
  // This is kept as the message of every failure path; only success replaces it.
  r.message = msg::kExportFailed;
  try {
    int32_t unreadable = 0;
    const TAnimation animation = ComposeAnimation(library, first, last, options, progress, unreadable);
    std::vector<uint8_t> bytes;
    std::string error;
    bool reduced = false;
    bool encoded = false;
    switch (options.format) {
      case TAnimationFormat::WebP: encoded = EncodeAnimatedWebp(animation, bytes, error); break;
      // Only the GIF encoder can set reduced, which swaps the success text for
      // kColoursReducedNote.
      case TAnimationFormat::Gif: encoded = EncodeAnimatedGif(animation, bytes, reduced, error); break;
      case TAnimationFormat::Apng: encoded = EncodeApng(animation, bytes, error); break;
    }
    if (!encoded) {
      r.error = path.string() + ": " + error;
      return r;
    }
    // The last cancel check comes after encoding and before the write, so a cancel here leaves no
    // file.
    CheckCancelled(progress);
    WriteWholeFile(path, bytes);
    r.ok = true;
    r.message = reduced ? kColoursReducedNote : msg::kExportOk;
    // For example, 10 frames with 2 unreadable give done 8 and skipped 2.
    r.done = int32_t(animation.frames.size()) - unreadable;
    r.skipped = unreadable;
    r.path = path.string();
  } catch (const ECancelled&) {
    SetCancelled(r, path.string());
  } catch (const std::bad_alloc&) {
    r.error = path.string() + ": the frames are too large for one animation";
  } catch (const std::exception& e) {
    r.error = e.what();
  }
  return r;
}

}  // namespace ombrelia
