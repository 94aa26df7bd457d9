// ombrelia-cli list FILE [RANGE] [--json]: one row per image with what a
// script needs to check a library: size, offset, stored bytes, storage,
// alpha plane and the CRC-32 of the decoded pixels.
#include <cstdio>
#include <optional>
#include <utility>
#include <string>

#include "cli/Commands.h"
#include "cli/ImageRows.h"
#include "cli/LibraryAccess.h"
#include "cli/TransferArgs.h"

namespace ombrelia::cli {
namespace {

// The options of list once parsed: the library, an optional image range and the switches shared
// with the other reading commands.
struct ListOptions {
  std::string file;
  std::optional<ImageRange> range;
  bool json = false;
  PackageOptions package;
};

// The first free argument is the library and an optional second one is the range. ParseRange
// checks only the range's syntax here, before the library is opened; its bounds are checked later
// against the image count.
ListOptions ParseList(const Args& args) {
  ReadingArgs r = ParseReadingArgs(args, "list");
  if (r.paths.empty()) throw UsageError("list: FILE is missing");
  if (r.paths.size() > 2) throw UsageError("list: give FILE and at most one RANGE");
  ListOptions o;
  o.file = r.paths[0];
  if (r.paths.size() == 2) o.range = ParseRange(r.paths[1], "list: RANGE");
  o.json = r.json;
  o.package = std::move(r.package);
  return o;
}

}  // namespace

int RunList(const Args& args) {
  const ListOptions o = ParseList(args);
  auto library = OpenForReading(o.file, o.package);
  const int32_t count = ImagesOf(*library);
  // With no RANGE every image is listed: a library of 5 images gives 0-4. An empty library gives 0
  // to -1, so only the header is printed.
  ImageRange range{0, count - 1, false};
  if (o.range) range = ResolveRange(*o.range, count, o.file);
  // JSON output has no header line, so each line it prints is one whole JSON object.
  if (!o.json) std::printf("%6s %6s %6s %7s %7s %10s %-7s %-5s %8s\n", "index", "width", "height", "x", "y", "bytes",
                           "storage", "alpha", "crc32");
  for (int32_t i = range.first; i <= range.last; ++i) {
    const TImageRow row = DescribeImage(*library, i);
    if (o.json) {
      std::printf(
          "{\"index\":%d,\"width\":%d,\"height\":%d,\"x\":%d,\"y\":%d,\"bytes\":%lld,\"storage\":\"%s\","
          "\"alpha\":%s,\"crc32\":\"%08x\"%s}\n",
          i, row.width, row.height, row.offset.X, row.offset.Y, row.bytes, row.storage.c_str(),
          row.alpha ? "true" : "false", row.crc, row.readable ? "" : ",\"unreadable\":true");
    } else {
      // An empty storage prints as "-" so the columns stay split by blanks. An image that cannot
      // be read still gets a row, marked at its end.
      std::printf("%6d %6d %6d %7d %7d %10lld %-7s %-5s %08x%s\n", i, row.width, row.height, row.offset.X,
                  row.offset.Y, row.bytes, row.storage.empty() ? "-" : row.storage.c_str(), row.alpha ? "yes" : "no",
                  row.crc, row.readable ? "" : "  unreadable");
    }
  }
  return kExitOk;
}

}  // namespace ombrelia::cli
