// ombrelia-cli export LIBRARY FOLDER [--range R] [--format F]: images of a
// library as numbered picture files with their offset files, written by the
// batch export's workers.
#include <cstdio>

#include "cli/Commands.h"
#include "cli/ImageRows.h"
#include "cli/TransferArgs.h"
#include "transfers/BatchExport.h"

namespace ombrelia::cli {
namespace {

struct ExportOptions {
  std::string library, folder;
  // By default the range is open-ended from image 0, and it is resolved against the library's
  // count in RunExport.
  ImageRange range{0, -1, true};
  TImageFormat format = ifAuto;
  PackageOptions package;
};

TImageFormat ParseFormat(const std::string& text) {
  if (text == "png") return ifPNG;
  if (text == "bmp") return ifBMP;
  if (text == "tga") return ifTGA;
  if (text == "auto") return ifAuto;
  throw UsageError("export: --format must be png, bmp, tga or auto, not \"" + text + "\"");
}

// ifAuto, and any other value, is reported as "PNG or BMP".
const char* FormatText(TImageFormat format) {
  switch (format) {
    case ifPNG: return "PNG";
    case ifBMP: return "BMP";
    case ifTGA: return "TGA";
    default: return "PNG or BMP";
  }
}

ExportOptions ParseExport(const Args& args) {
  ExportOptions o;
  std::vector<std::string> paths;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--range" || arg == "--format") {
      if (i + 1 >= args.size()) throw UsageError("export: " + arg + " needs a value");
      // The value is taken by advancing i, so it is not seen again as a path.
      const std::string& value = args[++i];
      if (arg == "--range")
        o.range = ParseRange(value, "export: --range");
      else
        o.format = ParseFormat(value);
    } else if (o.package.Take(args, i)) {
    } else if (!arg.empty() && arg[0] == '-') {
      throw UsageError("export: unknown option " + arg);
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.size() != 2) throw UsageError("export: give LIBRARY and FOLDER");
  o.library = paths[0];
  o.folder = paths[1];
  return o;
}

}  // namespace

int RunExport(const Args& args) {
  const ExportOptions o = ParseExport(args);
  auto library = OpenForReading(o.library, o.package);
  // ImagesOf also prints the damage warning, and its indexed count bounds the range.
  const ImageRange range = ResolveRange(o.range, ImagesOf(*library), o.library);

  // Ctrl+C lets the workers finish the picture they are writing.
  BarProgress progress("export");
  const TTransferResult r = ExportImages(*library, o.folder, o.format, range.first, range.last, &progress);
  progress.Finish();
  ThrowIfInterrupted(r);
  // Only a failure before any image was processed, and with a message, is reported as that bare
  // message; otherwise the counts below describe the outcome.
  if (!r.ok && r.done + r.skipped + r.failed == 0 && !r.error.empty()) throw CommandError(r.error);

  // Computed in 64 bits, so a range ending at INT32_MAX does not overflow when one is added.
  const int64_t total = int64_t(range.last) - range.first + 1;
  std::printf("%d images written to %s as %s\n", r.done, o.folder.c_str(), FormatText(o.format));
  // Unreadable source images are only a warning; the command still succeeds unless some images
  // failed to be written.
  if (r.skipped > 0) std::fprintf(stderr, "%s: %d images could not be read\n", o.library.c_str(), r.skipped);
  if (r.failed > 0)
    throw CommandError(r.error + " (" + std::to_string(r.failed) + " of " + std::to_string(total) +
                       " images not written)");
  // Catches any remaining not-ok result, such as a stop with no failed images.
  ThrowUnlessOk(r, o.folder + ": the export was stopped");
  return kExitOk;
}

}  // namespace ombrelia::cli
