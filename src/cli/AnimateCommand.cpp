// ombrelia-cli animate LIBRARY RANGE OUT.(webp|gif|png) [--fps N] [--once]
// [--scale N]: the images of a range as an animated picture, each frame
// placed by its offset with the standing point fixed.
#include <cstdio>

#include "cli/Commands.h"
#include "cli/ImageRows.h"
#include "cli/TransferArgs.h"
#include "transfers/AnimationExport.h"

namespace ombrelia::cli {
namespace {

// Upper bound for --fps.
constexpr int kMaxFramesPerSecond = 60;

struct AnimateOptions {
  std::string library, range, output;
  TAnimationOptions animation;
  PackageOptions package;
};

// Parses text as a number and throws a usage error naming what and both bounds when it falls
// outside min..max. For example, --fps 90 gives "animate: --fps must be from 1 to 60".
int Bounded(const std::string& text, const std::string& what, int min, int max) {
  const int32_t n = ParseNumber(text, what);
  if (n < min || n > max)
    throw UsageError(what + " must be from " + std::to_string(min) + " to " + std::to_string(max));
  return n;
}

AnimateOptions ParseAnimate(const Args& args) {
  AnimateOptions o;
  std::vector<std::string> paths;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the next argument as the option's value and moves i past it. An option given as the
    // last argument throws.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError("animate: " + arg + " needs a value");
      return args[++i];
    };
    if (arg == "--fps") {
      o.animation.framesPerSecond = Bounded(value(), "animate: --fps", 1, kMaxFramesPerSecond);
    } else if (arg == "--scale") {
      o.animation.scale = Bounded(value(), "animate: --scale", 1, kMaxAnimationScale);
    } else if (arg == "--once") {
      o.animation.loop = false;
    } else if (o.package.Take(args, i)) {
    } else if (!arg.empty() && arg[0] == '-') {
      throw UsageError("animate: unknown option " + arg);
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.size() != 3) throw UsageError("animate: give LIBRARY, RANGE and OUT.webp, OUT.gif or OUT.png");
  o.library = paths[0];
  o.range = paths[1];
  o.output = paths[2];
  // The output format is chosen only by the output file's extension.
  const auto format = AnimationFormatOf(o.output);
  if (!format) throw UsageError("animate: the output must end in .webp, .gif or .png, not \"" + o.output + "\"");
  o.animation.format = *format;
  return o;
}

}  // namespace

int RunAnimate(const Args& args) {
  const AnimateOptions o = ParseAnimate(args);
  auto library = OpenForReading(o.library, o.package);
  // The range's text is turned into first and last image numbers, checked against the library's
  // images.
  const ImageRange range = ResolveRange(ParseRange(o.range, "animate: RANGE"), ImagesOf(*library), o.library);
  BarProgress progress("animate");
  const TTransferResult r = ExportAnimation(*library, range.first, range.last, o.output, o.animation, &progress);
  progress.Finish();
  ThrowUnlessOk(r, o.output + ": the animation was not written");
  // The count adds exported and skipped images: 10 done and 2 skipped prints "12 frames".
  std::printf("%d frames written to %s\n", r.done + r.skipped, o.output.c_str());
  if (r.skipped > 0) std::fprintf(stderr, "%s: %d images could not be read\n", o.library.c_str(), r.skipped);
  // The exporter reports colour reduction through its message, which is compared with the shared
  // note text.
  if (r.message == kColoursReducedNote)
    std::fprintf(stderr, "%s: frames of more than 255 colours were reduced to 255\n", o.output.c_str());
  return kExitOk;
}

}  // namespace ombrelia::cli
