// ombrelia-cli info FILE [--json]: the library's format, depth and image count,
// then one row per image: number, width, height, offset, stored bytes, and the
// CRC-32 of the decoded bitmap's raw pixel buffer (bottom-up, padded rows), so
// that two versions of a library can be compared image by image.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "cli/Commands.h"
#include "core/Crc32.h"
#include "cli/LibraryAccess.h"

namespace ombrelia::cli {
namespace {

struct InfoOptions {
  std::string file;
  bool json = false;
  PackageOptions package;
};

InfoOptions ParseInfo(const Args& args) {
  InfoOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (options.package.Take(args, i)) continue;
    if (arg == "--json") {
      options.json = true;
    } else if (!arg.empty() && arg[0] == '-') {
      throw UsageError("info: unknown option " + arg);
    } else if (options.file.empty()) {
      options.file = arg;
    } else {
      throw UsageError("info: only one FILE may be given");
    }
  }
  if (options.file.empty()) throw UsageError("info: FILE is missing");
  return options;
}

}  // namespace

void PrintInfoHelp() {
  std::printf(
      "usage: ombrelia-cli info FILE [--json]\n"
      "\n"
      "Prints the library's format, depth and image count, then one row per image:\n"
      "number, width, height, x, y, stored bytes and the CRC-32 of its decoded pixels.\n"
      "  --json             one JSON object per line instead of a table\n"
      "%s",
      PackageOptionsHelp());
}

int RunInfo(const Args& args) {
  const InfoOptions options = ParseInfo(args);
  auto library = OpenForReading(options.file, options.package);
  const int32_t count = library->RecordCount() > 0 ? library->RecordCount() : library->ImageCount();
  if (options.json) {
    std::printf("{\"file\":%s,\"format\":\"%s\",\"depth\":%d,\"images\":%d}\n", JsonString(options.file).c_str(),
                library->FormatName().c_str(), library->BitCount(), count);
  } else {
    std::printf("file:   %s\nformat: %s\ndepth:  %d\nimages: %d\n", options.file.c_str(),
                library->FormatName().c_str(), library->BitCount(), count);
    std::printf("%6s %6s %6s %7s %7s %10s %8s\n", "index", "width", "height", "x", "y", "bytes", "crc32");
  }
  for (int32_t i = 0; i < count; ++i) {
    int32_t px = 0, py = 0;
    const auto bitmap = library->Get(i, px, py);
    const TPoint offset = library->GetPoint(i);
    const int width = bitmap ? bitmap->Width() : 0;
    const int height = bitmap ? bitmap->Height() : 0;
    const uint32_t crc = bitmap ? Crc32(bitmap->Bits(), bitmap->BitsSize()) : 0;
    const long long bytes = static_cast<long long>(library->StoredSize(i));
    if (options.json) {
      std::printf(
          "{\"index\":%d,\"width\":%d,\"height\":%d,\"x\":%d,\"y\":%d,\"bytes\":%lld,\"crc32\":\"%08x\"%s}\n", i,
          width, height, offset.X, offset.Y, bytes, crc, bitmap ? "" : ",\"unreadable\":true");
    } else {
      std::printf("%6d %6d %6d %7d %7d %10lld %08x%s\n", i, width, height, offset.X, offset.Y, bytes, crc,
                  bitmap ? "" : "  unreadable");
    }
  }
  return kExitOk;
}

}  // namespace ombrelia::cli
