// ombrelia-cli sheet LIBRARY RANGE OUT.png [--json hash|array] [--padding N]
// [--max-width N]: the images of a range packed into one PNG with a JSON
// atlas beside it.
#include <cstdio>

#include "cli/Commands.h"
#include "cli/ImageRows.h"
#include "cli/TransferArgs.h"
#include "transfers/SpriteSheet.h"

namespace ombrelia::cli {
namespace {

struct SheetOptions {
  std::string library, range, output;
  TSheetOptions sheet;
  PackageOptions package;
};

// The range is kept as text and parsed in RunSheet, so a malformed RANGE is reported only after
// the library has been opened.
SheetOptions ParseSheet(const Args& args) {
  SheetOptions o;
  std::vector<std::string> paths;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError("sheet: " + arg + " needs a value");
      return args[++i];
    };
    if (arg == "--json") {
      const std::string& form = value();
      if (form == "hash")
        o.sheet.form = TAtlasForm::Hash;
      else if (form == "array")
        o.sheet.form = TAtlasForm::Array;
      else
        throw UsageError("sheet: --json must be hash or array, not \"" + form + "\"");
    } else if (arg == "--padding") {
      // --padding and --max-width must be plain digits up to the int32 maximum; ParseNumber
      // accepts 0.
      o.sheet.padding = ParseNumber(value(), "sheet: --padding");
    } else if (arg == "--max-width") {
      o.sheet.maxWidth = ParseNumber(value(), "sheet: --max-width");
    } else if (o.package.Take(args, i)) {
    } else if (!arg.empty() && arg[0] == '-') {
      throw UsageError("sheet: unknown option " + arg);
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.size() != 3) throw UsageError("sheet: give LIBRARY, RANGE and OUT.png");
  o.library = paths[0];
  o.range = paths[1];
  o.output = paths[2];
  return o;
}

}  // namespace

int RunSheet(const Args& args) {
  const SheetOptions o = ParseSheet(args);
  auto library = OpenForReading(o.library, o.package);
  // The range is resolved against the image count, so "5-" runs to the last image and a range past
  // the end raises CommandError.
  const ImageRange range = ResolveRange(ParseRange(o.range, "sheet: RANGE"), ImagesOf(*library), o.library);
  BarProgress progress("sheet");
  const TTransferResult r = ExportSpriteSheet(*library, range.first, range.last, o.output, o.sheet, &progress);
  // The bar's line is ended before the result or an error is printed.
  progress.Finish();
  ThrowUnlessOk(r, o.output + ": the sheet was not written");
  // The frame count printed is done plus skipped. Skipped images are reported again on standard
  // error. The atlas path comes from AtlasPathOf applied to OUT.png.
  std::printf("%d frames written to %s and %s\n", r.done + r.skipped, o.output.c_str(),
              AtlasPathOf(o.output).string().c_str());
  if (r.skipped > 0) std::fprintf(stderr, "%s: %d images could not be read\n", o.library.c_str(), r.skipped);
  return kExitOk;
}

}  // namespace ombrelia::cli
