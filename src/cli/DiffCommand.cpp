// ombrelia-cli diff A B [--json]: the image numbers whose size, offset or
// pixels differ between two libraries of any formats, as the transfer
// layer's comparison finds them (transfers/LibraryDiff.h).
#include <cstdio>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/ImageRows.h"
#include "cli/LibraryAccess.h"
#include "cli/TransferArgs.h"
#include "transfers/LibraryDiff.h"

namespace ombrelia::cli {
namespace {

struct DiffOptions {
  std::string a, b;
  bool json = false;
  PackageOptions package;
};

DiffOptions ParseDiff(const Args& args) {
  ReadingArgs r = ParseReadingArgs(args, "diff");
  if (r.paths.size() != 2) throw UsageError("diff: give two libraries A and B");
  return {r.paths[0], r.paths[1], r.json, std::move(r.package)};
}

// Joins the difference names with the separator, wrapping each in quote; the separator is added
// only once text is non-empty, so the first name has none.
std::string Join(const std::vector<TDifference>& differences, const char* separator, const char* quote) {
  std::string text;
  for (const TDifference difference : differences)
    text += (text.empty() ? "" : separator) + (quote + std::string(DifferenceName(difference)) + quote);
  return text;
}

// A side counts only when the image exists in that library and could be decoded.
bool Readable(const std::optional<TImageRow>& side) { return side && side->readable; }

std::string JsonSide(const std::optional<TImageRow>& side) {
  // An image that is missing or unreadable on one side is written as JSON null, so each row keeps
  // both keys.
  if (!Readable(side)) return "null";
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "{\"width\":%d,\"height\":%d,\"x\":%d,\"y\":%d}", side->width,
                side->height, side->offset.X, side->offset.Y);
  return buffer;
}

std::string TextSide(const TImageRow& side) {
  return std::to_string(side.width) + "x" + std::to_string(side.height) + " at " + std::to_string(side.offset.X) +
         "," + std::to_string(side.offset.Y);
}

}  // namespace

int RunDiff(const Args& args) {
  const DiffOptions o = ParseDiff(args);
  auto a = OpenForReading(o.a, o.package);
  auto b = OpenForReading(o.b, o.package);
  ImagesOf(*a);  // the warnings of damaged headers
  ImagesOf(*b);
  BarProgress progress("diff");
  const TDiffSummary summary = DiffLibraries(*a, *b, [&](const TImageDiff& diff) {
    // Clears the progress bar before each row so the row is not drawn over it; the flush below
    // makes each row visible as soon as it is found.
    progress.Clear();
    if (o.json) {
      std::printf("{\"index\":%d,\"differs\":[%s],\"a\":%s,\"b\":%s}\n", diff.index,
                  Join(diff.differences, ",", "\"").c_str(), JsonSide(diff.a).c_str(), JsonSide(diff.b).c_str());
    } else if (Readable(diff.a) && Readable(diff.b)) {
      // Sizes and offsets are printed only when both sides decoded; otherwise only the number and
      // the difference names are printed.
      std::printf("%d %s A %s B %s\n", diff.index, Join(diff.differences, ",", "").c_str(), TextSide(*diff.a).c_str(),
                  TextSide(*diff.b).c_str());
    } else {
      std::printf("%d %s\n", diff.index, Join(diff.differences, ",", "").c_str());
    }
    std::fflush(stdout);
  }, &progress);
  progress.Clear();
  // A cancelled comparison ends with an interrupted error instead of the summary, so partial
  // output is not taken for a full result.
  if (summary.cancelled) throw InterruptedError(o.b + ": the comparison was cancelled");
  // JSON output stays one object per line, so the summary is printed only in text mode.
  if (!o.json) std::printf("%d of %d image numbers differ\n", summary.differing, summary.compared);
  return kExitOk;
}

}  // namespace ombrelia::cli
