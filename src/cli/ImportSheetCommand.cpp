// ombrelia-cli import-sheet LIBRARY SHEET.json [--at N | --replace N]
// [--compress]: the frames of a sprite sheet imported as images, with the
// offsets of their pivots.
#include <cstdio>

#include "cli/Commands.h"
#include "cli/TransferArgs.h"
#include "transfers/BatchImport.h"
#include "transfers/SpriteSheet.h"

namespace ombrelia::cli {
namespace {

struct ImportSheetOptions {
  std::string library, atlas;
  TBatchMode mode = bmAppend;
  int32_t at = 0;
  bool compress = false;
  PackageOptions package;
};

ImportSheetOptions ParseImportSheet(const Args& args) {
  ImportSheetOptions o;
  std::vector<std::string> paths;
  int modes = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--at" || arg == "--replace") {
      if (i + 1 >= args.size()) throw UsageError("import-sheet: " + arg + " needs a value");
      // --at maps to insert and --replace to overwrite; without either, the frames are appended.
      o.mode = arg == "--at" ? bmInsert : bmOverwrite;
      o.at = ParseNumber(args[++i], "import-sheet: " + arg);
      // Counted so that two place options, even the same one twice, are refused after the loop.
      ++modes;
    } else if (arg == "--compress") {
      o.compress = true;
    } else if (o.package.Take(args, i)) {
    } else if (!arg.empty() && arg[0] == '-') {
      throw UsageError("import-sheet: unknown option " + arg);
    } else {
      paths.push_back(arg);
    }
  }
  if (modes > 1) throw UsageError("import-sheet: give only one of --at and --replace");
  if (paths.size() != 2) throw UsageError("import-sheet: give LIBRARY and SHEET.json");
  o.library = paths[0];
  o.atlas = paths[1];
  return o;
}

}  // namespace

int RunImportSheet(const Args& args) {
  const ImportSheetOptions o = ParseImportSheet(args);
  // The sheet is read first: a bad atlas leaves the library unopened.
  TLoadedSheet sheet;
  std::string error;
  // On failure, error holds the message, which is thrown as it is.
  if (!LoadSpriteSheet(o.atlas, sheet, error)) throw CommandError(error);
  auto library = OpenForEditing(o.library, o.package);
  // The position must name an existing image, so N must be below the count.
  if (o.mode != bmAppend && o.at >= library->ImageCount())
    throw CommandError(o.library + ": image " + std::to_string(o.at) + " does not exist (the library has " +
                       std::to_string(library->ImageCount()) + " images)");
  TBatchImportOptions b;
  b.mode = o.mode;
  // BatchImport gets the sheet's path, not the loaded frames; the loaded sheet is used here for
  // its frame count.
  b.sheet = o.atlas;
  b.first = o.at;
  b.last = INT32_MAX;  // replace as many images as there are frames
  b.btEncr0 = CompressionFlag(o.compress ? Compression::Zlib : Compression::None);
  // Kept so that an append reports its first new image as the old count: 5 frames into 20 images
  // give 20-24.
  const int32_t before = library->ImageCount();
  const TBatchImportPlan plan = PlanBatchImport(b, before, int32_t(sheet.frames.size()));
  BarProgress progress("import-sheet");
  const TTransferResult r = BatchImport(*library, b, &progress);
  progress.Finish();
  ThrowUnlessOk(r, o.library + ": the import failed");
  const int32_t first = plan.mode == bmAppend ? before : plan.start;
  // No range is printed for zero frames.
  if (r.done == 0)
    std::printf("0 frames imported\n");
  else
    std::printf("%d frames imported as images %d-%d\n", r.done, first, first + r.done - 1);
  // Frames that were not imported are reported on standard error; the command still exits ok.
  if (r.done < int32_t(sheet.frames.size()))
    std::fprintf(stderr, "%s: %d of %zu frames were not imported\n", o.atlas.c_str(),
                 int32_t(sheet.frames.size()) - r.done, sheet.frames.size());
  return kExitOk;
}

}  // namespace ombrelia::cli
