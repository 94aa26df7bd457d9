// ombrelia-cli trim LIBRARY (INDEX | --all): cutting the empty border of one
// image or of every image; offsets move so that pictures stay in place.
#include <cstdio>

#include "cli/Commands.h"
#include "cli/TransferArgs.h"
#include "transfers/TrimImages.h"

namespace ombrelia::cli {
namespace {

struct TrimOptions {
  std::string library;
  bool all = false;
  int32_t index = -1;
  PackageOptions package;
};

TrimOptions ParseTrim(const Args& args) {
  TrimOptions o;
  std::vector<std::string> paths;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--all") {
      o.all = true;
    } else if (o.package.Take(args, i)) {
    } else if (!arg.empty() && arg[0] == '-') {
      throw UsageError("trim: unknown option " + arg);
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.size() != (o.all ? 1u : 2u)) throw UsageError("trim: give LIBRARY and either INDEX or --all");
  o.library = paths[0];
  if (!o.all) o.index = ParseNumber(paths[1], "trim: INDEX");
  return o;
}

}  // namespace

int RunTrim(const Args& args) {
  const TrimOptions o = ParseTrim(args);
  auto library = OpenForEditing(o.library, o.package);
  if (o.all) {
    BarProgress progress("trim");
    const TTransferResult r = TrimAllImages(*library, &progress);
    progress.Finish();
    ThrowIfInterrupted(r);
    // Nothing to trim is no failure here; a failed read or write is.
    if (!r.ok && r.skipped != library->ImageCount()) ThrowUnlessOk(r, o.library + ": the trim failed");
    std::printf("%d of %d images trimmed\n", r.done, library->ImageCount());
    return kExitOk;
  }
  if (o.index >= library->ImageCount())
    throw CommandError(o.library + ": image " + std::to_string(o.index) + " does not exist (the library has " +
                       std::to_string(library->ImageCount()) + " images)");
  const TTransferResult r = TrimImage(*library, o.index);
  if (!r.ok && r.skipped != 1) ThrowUnlessOk(r, o.library + ": the trim failed");
  std::printf(r.ok ? "image %d trimmed\n" : "image %d has no border to trim\n", o.index);
  return kExitOk;
}

}  // namespace ombrelia::cli
