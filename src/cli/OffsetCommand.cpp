// ombrelia-cli offset LIBRARY INDEX [--set X,Y]: one image's drawing offset.
#include <cstdio>
#include <optional>

#include "cli/Commands.h"
#include "cli/TransferArgs.h"
#include "transfers/SingleTransfer.h"

namespace ombrelia::cli {
namespace {

struct OffsetOptions {
  std::string library;
  int32_t index = 0;
  std::optional<TPoint> set;
  PackageOptions package;
};

// INDEX must be plain digits (ParseNumber), and --set must be X,Y with each part from -32768 to
// 32767; both are checked before the library is opened.
OffsetOptions ParseOffsetCommand(const Args& args) {
  OffsetOptions o;
  std::vector<std::string> paths;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--set") {
      if (i + 1 >= args.size()) throw UsageError("offset: --set needs a value");
      o.set = ParseOffset(args[++i], "offset: --set");
    } else if (o.package.Take(args, i)) {
    } else if (!arg.empty() && arg[0] == '-') {
      throw UsageError("offset: unknown option " + arg);
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.size() != 2) throw UsageError("offset: give LIBRARY and INDEX");
  o.library = paths[0];
  o.index = ParseNumber(paths[1], "offset: INDEX");
  return o;
}

}  // namespace

int RunOffset(const Args& args) {
  const OffsetOptions o = ParseOffsetCommand(args);
  auto library = OpenForReading(o.library, o.package);
  // An index outside the library gives no offset. It is checked before any change, so a bad index
  // reports the image count rather than failing inside SetImageOffset.
  if (!GetImageOffset(*library, o.index))
    throw CommandError(o.library + ": image " + std::to_string(o.index) + " does not exist (the library has " +
                       std::to_string(library->ImageCount()) + " images)");
  if (o.set) ThrowUnlessOk(SetImageOffset(*library, o.index, *o.set), o.library + ": the offset was not changed");
  // The offset is read back after a --set, so the printed line shows what the library now holds,
  // for example "3 -12 40" for image 3.
  const TPoint offset = *GetImageOffset(*library, o.index);
  std::printf("%d %d %d\n", o.index, offset.X, offset.Y);
  return kExitOk;
}

}  // namespace ombrelia::cli
