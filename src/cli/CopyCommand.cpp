// ombrelia-cli copy SOURCE RANGE TARGET [--at N | --replace N] [--compress]:
// images copied from one library into another (or into the same one); and
// ombrelia-cli move LIBRARY RANGE --to N: images moved within a library.
#include <cstdio>
#include <filesystem>

#include "cli/Commands.h"
#include "cli/TransferArgs.h"
#include "transfers/CopyImages.h"

namespace ombrelia::cli {
namespace {

// Parsed options shared by copy and move; paths keeps the positional arguments in order, and the
// run functions count and index them.
struct CopyArgs {
  std::vector<std::string> paths;
  // Stays cmAppend unless a place option is given; at matters only then.
  TCopyMode mode = cmAppend;
  int32_t at = 0;
  bool compress = false;
  bool placeGiven = false;  // move: --to
  PackageOptions package;
};

// The options of copy (--at, --replace, --compress) or of move (--to).
CopyArgs ParseCopyArgs(const Args& args, const std::string& command, bool move) {
  CopyArgs o;
  int modes = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Move accepts only --to as a place option, and copy accepts only --at and --replace; any
    // other dash argument falls through to --compress, the package options or the unknown-option
    // error.
    const bool place = move ? arg == "--to" : arg == "--at" || arg == "--replace";
    if (place) {
      if (i + 1 >= args.size()) throw UsageError(command + ": " + arg + " needs a value");
      // --to also maps to cmInsert here, since only --replace gives cmReplace; RunMove ignores the
      // mode and passes just the position.
      o.mode = arg == "--replace" ? cmReplace : cmInsert;
      o.at = ParseNumber(args[++i], command + ": " + arg);
      o.placeGiven = true;
      // Counted so that two place options, even the same one twice, are refused after the loop
      // instead of the last one winning.
      ++modes;
    } else if (!move && arg == "--compress") {
      o.compress = true;
    } else if (o.package.Take(args, i)) {
    } else if (!arg.empty() && arg[0] == '-') {
      throw UsageError(command + ": unknown option " + arg);
    } else {
      o.paths.push_back(arg);
    }
  }
  if (modes > 1) throw UsageError(command + (move ? ": give --to once" : ": give only one of --at and --replace"));
  return o;
}

// True only when both paths name the same existing file; the error code keeps a missing path from
// throwing and yields false instead.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec);
}

}  // namespace

int RunCopy(const Args& args) {
  const CopyArgs o = ParseCopyArgs(args, "copy", false);
  if (o.paths.size() != 3) throw UsageError("copy: give SOURCE, RANGE and TARGET");
  const ImageRange asked = ParseRange(o.paths[1], "copy: RANGE");
  // The target is opened for editing before the source, so that when both are one file the source
  // can reuse it.
  auto target = OpenForEditing(o.paths[2], o.package);
  // Copying within one library reads it through the library being edited.
  std::unique_ptr<TGameImages> ownSource;
  const TGameImages* source = target.get();
  if (!SameFile(o.paths[0], o.paths[2])) {
    ownSource = OpenForReading(o.paths[0], o.package);
    source = ownSource.get();
  }
  // The range is resolved against the source's count, since that is where the images come from.
  const ImageRange range = ResolveRange(asked, source->ImageCount(), o.paths[0]);
  // A position equal to the count is allowed, so inserting at 10 in a 10-image library places the
  // copies at the end.
  if (o.mode != cmAppend && o.at > target->ImageCount())
    throw CommandError(o.paths[2] + ": image " + std::to_string(o.at) + " is past the end (the library has " +
                       std::to_string(target->ImageCount()) + " images)");
  TCopyOptions copy;
  copy.first = range.first;
  copy.last = range.last;
  copy.mode = o.mode;
  copy.at = o.at;
  copy.btEncr0 = CompressionFlag(o.compress ? Compression::Zlib : Compression::None);
  // Captured before the copy, because in append mode the first new image takes this old count as
  // its number.
  const int32_t before = target->ImageCount();
  BarProgress progress("copy");
  const TTransferResult r = CopyImages(*source, *target, copy, &progress);
  progress.Finish();
  ThrowUnlessOk(r, o.paths[2] + ": the copy failed");
  // Example: appending 3 images to a 10-image library reports 10-12; with --at 4 it reports 4-6.
  const int32_t first = o.mode == cmAppend ? before : o.at;
  std::printf("%d images copied as images %d-%d; the library has %d images\n", r.done, first, first + r.done - 1,
              target->ImageCount());
  return kExitOk;
}

int RunMove(const Args& args) {
  const CopyArgs o = ParseCopyArgs(args, "move", true);
  if (o.paths.size() != 2) throw UsageError("move: give LIBRARY and RANGE");
  if (!o.placeGiven) throw UsageError("move: give --to N");
  const ImageRange asked = ParseRange(o.paths[1], "move: RANGE");
  auto library = OpenForEditing(o.paths[0], o.package);
  const ImageRange range = ResolveRange(asked, library->ImageCount(), o.paths[0]);
  // The range is inclusive, so images 2-4 give a count of 3.
  const int32_t count = range.last - range.first + 1;
  // The block must still fit after the move: with 10 images and a range of 3, --to may be at most
  // 7, which puts the images at 7-9.
  if (o.at > library->ImageCount() - count)
    throw CommandError(o.paths[0] + ": " + std::to_string(count) + " images cannot start at image " +
                       std::to_string(o.at) + " (the library has " + std::to_string(library->ImageCount()) +
                       " images)");
  BarProgress progress("move");
  const TTransferResult r = MoveImages(*library, range.first, range.last, o.at, &progress);
  progress.Finish();
  ThrowUnlessOk(r, o.paths[0] + ": the library refused the change");
  std::printf("images %d-%d moved to %d-%d\n", range.first, range.last, o.at, o.at + count - 1);
  return kExitOk;
}

}  // namespace ombrelia::cli
