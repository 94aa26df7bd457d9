// ombrelia-cli delete LIBRARY RANGE and ombrelia-cli blank LIBRARY RANGE:
// removing images (later images move down) or blanking them in place.
#include <cstdio>

#include "cli/Commands.h"
#include "cli/TransferArgs.h"
#include "transfers/DeleteImages.h"

namespace ombrelia::cli {
namespace {

struct DeleteOptions {
  std::string library;
  ImageRange range;
  PackageOptions package;
};

DeleteOptions ParseDelete(const Args& args, const std::string& command) {
  DeleteOptions o;
  std::vector<std::string> paths;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (o.package.Take(args, i)) continue;
    if (!arg.empty() && arg[0] == '-') throw UsageError(command + ": unknown option " + arg);
    paths.push_back(arg);
  }
  if (paths.size() != 2) throw UsageError(command + ": give LIBRARY and RANGE");
  o.library = paths[0];
  o.range = ParseRange(paths[1], command + ": RANGE");
  return o;
}

int Run(const Args& args, TDeleteMode mode) {
  const std::string command = mode == dmRemove ? "delete" : "blank";
  const DeleteOptions o = ParseDelete(args, command);
  auto library = OpenForEditing(o.library, o.package);
  if (library->ImageCount() <= 0) throw CommandError(o.library + ": the library has no images");
  // Numbers past the end are cut to the last image, as in the editor.
  const int32_t last = o.range.openEnd ? library->ImageCount() - 1 : o.range.last;
  const TDeleteRange range = ClampDeleteRange(o.range.first, last, library->ImageCount());
  BarProgress progress(command);
  const TTransferResult r = DeleteImages(*library, o.range.first, last, mode, -1, &progress);
  progress.Finish();
  ThrowUnlessOk(r, o.library + ": the library refused the change");
  std::printf("%s images %d-%d; the library has %d images\n", mode == dmRemove ? "deleted" : "blanked", range.first,
              range.last, library->ImageCount());
  return kExitOk;
}

}  // namespace

int RunDelete(const Args& args) { return Run(args, dmRemove); }
int RunBlank(const Args& args) { return Run(args, dmBlank); }

}  // namespace ombrelia::cli
