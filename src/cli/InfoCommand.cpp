// ombrelia-cli info FILE [--json]: the library's format, depth and image count,
// then one row per image: number, width, height, offset, stored bytes, and the
// CRC-32 of the decoded bitmap's raw pixel buffer (bottom-up, padded rows), so
// that two versions of a library can be compared image by image.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "cli/Commands.h"
#include "cli/ImageRows.h"
#include "cli/LibraryAccess.h"

namespace ombrelia::cli {
namespace {

struct InfoOptions {
  std::string file;
  bool json = false;
  PackageOptions package;
};

InfoOptions ParseInfo(const Args& args) {
  ReadingArgs r = ParseReadingArgs(args, "info");
  if (r.paths.empty()) throw UsageError("info: FILE is missing");
  if (r.paths.size() > 1) throw UsageError("info: only one FILE may be given");
  return {r.paths[0], r.json, std::move(r.package)};
}

}  // namespace

int RunInfo(const Args& args) {
  const InfoOptions options = ParseInfo(args);
  auto library = OpenForReading(options.file, options.package);
  const int32_t count = ImagesOf(*library);
  if (options.json) {
    std::printf("{\"file\":%s,\"format\":\"%s\",\"depth\":%d,\"images\":%d}\n", JsonString(options.file).c_str(),
                library->FormatName().c_str(), library->BitCount(), count);
  } else {
    std::printf("file:   %s\nformat: %s\ndepth:  %d\nimages: %d\n", options.file.c_str(),
                library->FormatName().c_str(), library->BitCount(), count);
    std::printf("%6s %6s %6s %7s %7s %10s %8s\n", "index", "width", "height", "x", "y", "bytes", "crc32");
  }
  for (int32_t i = 0; i < count; ++i) {
    const TImageRow row = DescribeImage(*library, i);
    if (options.json) {
      std::printf(
          "{\"index\":%d,\"width\":%d,\"height\":%d,\"x\":%d,\"y\":%d,\"bytes\":%lld,\"crc32\":\"%08x\"%s}\n", i,
          row.width, row.height, row.offset.X, row.offset.Y, row.bytes, row.crc,
          row.readable ? "" : ",\"unreadable\":true");
    } else {
      std::printf("%6d %6d %6d %7d %7d %10lld %08x%s\n", i, row.width, row.height, row.offset.X, row.offset.Y,
                  row.bytes, row.crc, row.readable ? "" : "  unreadable");
    }
  }
  return kExitOk;
}

}  // namespace ombrelia::cli
