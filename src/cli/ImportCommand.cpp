// ombrelia-cli import LIBRARY (PICTURE | FOLDER | --blank N) [mode] [--offset X,Y]
// [--compress]: one picture, a folder of pictures or blank images into a
// library, appended, inserted or written over images.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "cli/Commands.h"
#include "cli/TransferArgs.h"
#include "transfers/BatchImport.h"
#include "transfers/Placements.h"
#include "transfers/SingleTransfer.h"

namespace ombrelia::cli {
namespace {

namespace fs = std::filesystem;

struct ImportOptions {
  std::string library, source;
  TBatchMode mode = bmAppend;
  int32_t at = 0;  // --insert-at, --overwrite-from
  // Set by --blank N; when present, no PICTURE or FOLDER is taken.
  std::optional<int32_t> blank;
  // When absent, offsets come from each picture's offset file.
  std::optional<TPoint> offset;
  bool compress = false;
  PackageOptions package;
};

ImportOptions ParseImport(const Args& args) {
  ImportOptions o;
  std::vector<std::string> paths;
  int modes = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the argument after the option and advances i past it; a missing value throws.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError("import: " + arg + " needs a value");
      return args[++i];
    };
    if (arg == "--append") {
      o.mode = bmAppend;
      // Each mode option is counted, so giving two, even --append twice, is refused after the
      // loop.
      ++modes;
    } else if (arg == "--insert-at" || arg == "--overwrite-from") {
      o.mode = arg == "--insert-at" ? bmInsert : bmOverwrite;
      o.at = ParseNumber(value(), "import: " + arg);
      ++modes;
    } else if (arg == "--offset") {
      o.offset = ParseOffset(value(), "import: --offset");
    } else if (arg == "--blank") {
      o.blank = ParseNumber(value(), "import: --blank");
    } else if (arg == "--compress") {
      o.compress = true;
    } else if (o.package.Take(args, i)) {
    } else if (!arg.empty() && arg[0] == '-') {
      throw UsageError("import: unknown option " + arg);
    } else {
      paths.push_back(arg);
    }
  }
  if (modes > 1) throw UsageError("import: give only one of --append, --insert-at and --overwrite-from");
  if (paths.empty()) throw UsageError("import: LIBRARY is missing");
  o.library = paths[0];
  // With --blank, LIBRARY is the only path; otherwise exactly one source follows it.
  if (o.blank ? paths.size() != 1 : paths.size() != 2)
    throw UsageError("import: give LIBRARY and either a PICTURE or FOLDER, or --blank N");
  if (!o.blank) o.source = paths[1];
  return o;
}

std::string OffsetText(TPoint p) { return std::to_string(p.X) + "," + std::to_string(p.Y); }

int ImportPicture(const ImportOptions& o, TGameImages& library) {
  std::string error;
  auto picture = LoadSinglePicture(o.source, library, &error);
  if (!picture) throw CommandError(error);
  // --offset wins; without it, the offset is read from the offset file that belongs to the
  // picture.
  const TPoint offset = o.offset ? *o.offset : ReadOffsetFile(OffsetFileName(o.source));
  const TImportMode mode = o.mode == bmInsert ? imInsert : o.mode == bmOverwrite ? imReplace : imAppend;
  // The number reported: the old count when appending, since the picture lands at the end.
  const int32_t index = o.mode == bmAppend ? library.ImageCount() : o.at;
  const TTransferResult r =
      ImportOnePicture(library, *picture, o.at, mode, offset.X, offset.Y,
                       CompressionFlag(o.compress ? Compression::Zlib : Compression::None));
  ThrowUnlessOk(r, o.library + ": the picture was not imported");
  std::printf("%s imported as image %d at %s\n", o.source.c_str(), index, OffsetText(offset).c_str());
  return kExitOk;
}

int ImportBatch(const ImportOptions& o, TGameImages& library) {
  TBatchImportOptions b;
  b.mode = o.mode;
  b.btEncr0 = CompressionFlag(o.compress ? Compression::Zlib : Compression::None);
  b.offsetsFromFiles = !o.offset;
  b.sameOffset = o.offset ? OffsetText(*o.offset) : "0,0";
  if (o.blank) {
    b.content = bcBlank;
    // The blank count N fills different fields per mode. Append puts N in first. Insert puts the
    // position in first and N in last. Overwrite makes last the final index, clamped in 64 bits,
    // so --overwrite-from 5 --blank 3 covers 5-7.
    switch (o.mode) {
      case bmAppend: b.first = *o.blank; break;
      case bmInsert: b.first = o.at, b.last = *o.blank; break;
      case bmOverwrite: b.first = o.at, b.last = int32_t(std::min<int64_t>(int64_t(o.at) + *o.blank - 1, INT32_MAX)); break;
    }
  } else {
    b.content = bcPicturesAndOffsets;
    b.folder = o.source;
    b.first = o.at;
    b.last = INT32_MAX;  // overwrite as many images as there are pictures
  }
  const int32_t before = library.ImageCount();
  // Pictures are counted here only to plan and to report how many were not imported; blank imports
  // count none.
  const int32_t pictures = o.blank ? 0 : int32_t(ListPictureFiles(o.source).size());
  // The plan's start gives the first new image number for insert and overwrite.
  const TBatchImportPlan plan = PlanBatchImport(b, before, pictures);
  BarProgress progress("import");
  const TTransferResult r = BatchImport(library, b, &progress);
  progress.Finish();
  ThrowUnlessOk(r, o.library + ": the import failed");
  const int32_t first = plan.mode == bmAppend ? before : plan.start;
  const std::string what = o.blank ? "blank images" : "pictures";
  // The range text is skipped when nothing was imported, since first + 0 - 1 would print a
  // backward range.
  if (r.done == 0) {
    std::printf("0 %s imported\n", what.c_str());
  } else {
    std::printf("%d %s imported as images %d-%d\n", r.done, what.c_str(), first, first + r.done - 1);
  }
  // Pictures found but not imported are reported on standard error without failing the command.
  if (!o.blank && r.done < pictures)
    std::fprintf(stderr, "%s: %d of %d pictures did not fit in the range\n", o.source.c_str(), pictures - r.done,
                 pictures);
  return kExitOk;
}

}  // namespace

int RunImport(const Args& args) {
  const ImportOptions o = ParseImport(args);
  std::error_code ec;
  // The error code keeps a missing path from throwing; it then counts as neither folder nor file
  // and is refused below.
  const bool folder = !o.blank && fs::is_directory(o.source, ec);
  if (!o.blank && !folder && !fs::is_regular_file(o.source, ec))
    throw CommandError(o.source + ": no such picture file or folder");
  // The source is checked before the library is opened for editing.
  auto library = OpenForEditing(o.library, o.package);
  // Insert and overwrite need an existing image at the position, so with 10 images the position
  // must be 0-9.
  if (o.mode != bmAppend && o.at >= library->ImageCount())
    throw CommandError(o.library + ": image " + std::to_string(o.at) + " does not exist (the library has " +
                       std::to_string(library->ImageCount()) + " images)");
  // Folders and blank images go through the batch import; a single file takes the one-picture
  // path.
  return folder || o.blank ? ImportBatch(o, *library) : ImportPicture(o, *library);
}

}  // namespace ombrelia::cli
