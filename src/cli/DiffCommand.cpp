// ombrelia-cli diff A B [--json]: the image numbers whose size, offset or
// pixels differ between two libraries of any formats.
//
// Pixels are compared as decoded. Bitmaps of the same depth (and, at 8 bits,
// the same colour table) are compared byte for byte over each row's pixels;
// otherwise pixel by pixel by what they show: transparent (raw value 0) or
// a colour, taken at 5-6-5 precision when either side has 16 bits (as the
// library encoders convert colours to 16 bits). Alpha planes are compared
// too, a missing plane counting as fully opaque.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/ImageRows.h"
#include "cli/LibraryAccess.h"
#include "cli/Progress.h"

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

uint8_t AlphaAt(const TPNGObject* alpha, int x, int y) { return alpha ? alpha->Alpha(x, y) : 255; }

// What a pixel shows: ~0 for transparent, else its colour.
uint32_t Shown(const TDIB& bitmap, int x, int y, bool coarse) {
  if (bitmap.Pixel(x, y) == 0) return ~uint32_t(0);
  const TRGB c = bitmap.Color(x, y);
  if (coarse) return (uint32_t(c.r >> 3) << 11) | (uint32_t(c.g >> 2) << 5) | uint32_t(c.b >> 3);
  return (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
}

// Whether two bitmaps of the same size show the same pixels.
bool SamePixels(const TDIB& a, const TDIB& b) {
  const int width = a.Width(), height = a.Height();
  const TPNGObject* alphaA = AsAlphaGraphic(&a);
  const TPNGObject* alphaB = AsAlphaGraphic(&b);
  if (alphaA || alphaB) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (AlphaAt(alphaA, x, y) != AlphaAt(alphaB, x, y)) return false;
  }
  if (a.BitCount() == b.BitCount() && (a.BitCount() != 8 || a.ColorTable() == b.ColorTable())) {
    const size_t rowBytes = size_t(width) * size_t(a.BytesPerPixel());
    for (int y = 0; y < height; ++y)
      if (std::memcmp(a.ScanLine(y), b.ScanLine(y), rowBytes) != 0) return false;
    return true;
  }
  const bool coarse = a.BitCount() == 16 || b.BitCount() == 16;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (Shown(a, x, y, coarse) != Shown(b, x, y, coarse)) return false;
  return true;
}

struct Side {
  bool present = false;
  ImageRow row;
  std::unique_ptr<TDIB> bitmap;
};

Side Read(TGameImages& library, int32_t count, int32_t index) {
  Side side;
  if (index >= count) return side;
  side.present = true;
  side.row = DescribeImage(library, index, &side.bitmap);
  return side;
}

// The differences of one image number, as names.
std::vector<std::string> Compare(const Side& a, const Side& b) {
  if (!a.present) return {"only-in-b"};
  if (!b.present) return {"only-in-a"};
  std::vector<std::string> kinds;
  if (!a.bitmap) kinds.push_back("unreadable-in-a");
  if (!b.bitmap) kinds.push_back("unreadable-in-b");
  if (!kinds.empty()) return kinds;
  const bool sameSize = a.row.width == b.row.width && a.row.height == b.row.height;
  if (!sameSize) kinds.push_back("size");
  if (!(a.row.offset == b.row.offset)) kinds.push_back("offset");
  if (sameSize && !SamePixels(*a.bitmap, *b.bitmap)) kinds.push_back("pixels");
  return kinds;
}

std::string Join(const std::vector<std::string>& items, const char* separator, const char* quote) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : separator) + (quote + item + quote);
  return text;
}

std::string JsonSide(const Side& side) {
  if (!side.bitmap) return "null";
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "{\"width\":%d,\"height\":%d,\"x\":%d,\"y\":%d}", side.row.width,
                side.row.height, side.row.offset.X, side.row.offset.Y);
  return buffer;
}

std::string TextSide(const Side& side) {
  return std::to_string(side.row.width) + "x" + std::to_string(side.row.height) + " at " +
         std::to_string(side.row.offset.X) + "," + std::to_string(side.row.offset.Y);
}

}  // namespace

void PrintDiffHelp() {
  std::printf(
      "usage: ombrelia-cli diff A B [--json]\n"
      "\n"
      "Compares two libraries of any formats image number by image number and prints\n"
      "one line per number that differs, with what differs:\n"
      "  only-in-a, only-in-b      the number exists in one library only\n"
      "  unreadable-in-a, -in-b    the image cannot be decoded there\n"
      "  size, offset, pixels      the decoded images differ in these\n"
      "followed by both images' size and offset (A 3x2 at -4,7 B 5x5 at 0,0).\n"
      "Pixels are compared as decoded: byte for byte at the same depth, else by the\n"
      "colour each pixel shows (at 5-6-5 precision when one side has 16 bits) and\n"
      "whether it is transparent; alpha planes count, a missing one as opaque.\n"
      "A last line counts the numbers that differ (0 of 120 image numbers differ).\n"
      "The exit code is 0 whether or not they differ (1 only when a library cannot be\n"
      "read); a script tests the output of --json, which is empty for the same images:\n"
      "  [ -z \"$(ombrelia-cli diff --json A B)\" ] && echo same\n"
      "  --json             one JSON object per differing number and nothing else:\n"
      "                     {\"index\":3,\"differs\":[\"size\"],\"a\":{...},\"b\":{...}}\n"
      "                     (a or b is null where the image is missing or unreadable)\n"
      "%s"
      "The password options apply to both libraries.\n",
      PackageOptionsHelp());
}

int RunDiff(const Args& args) {
  const DiffOptions o = ParseDiff(args);
  auto a = OpenForReading(o.a, o.package);
  auto b = OpenForReading(o.b, o.package);
  const int32_t countA = ImagesOf(*a), countB = ImagesOf(*b);
  const int32_t count = std::max(countA, countB);
  ProgressBar bar;
  int32_t differing = 0;
  for (int32_t i = 0; i < count; ++i) {
    bar.Update("diff", i, count);
    const Side sideA = Read(*a, countA, i);
    const Side sideB = Read(*b, countB, i);
    const std::vector<std::string> kinds = Compare(sideA, sideB);
    if (kinds.empty()) continue;
    ++differing;
    bar.Clear();
    if (o.json) {
      std::printf("{\"index\":%d,\"differs\":[%s],\"a\":%s,\"b\":%s}\n", i, Join(kinds, ",", "\"").c_str(),
                  JsonSide(sideA).c_str(), JsonSide(sideB).c_str());
    } else if (sideA.bitmap && sideB.bitmap) {
      std::printf("%d %s A %s B %s\n", i, Join(kinds, ",", "").c_str(), TextSide(sideA).c_str(),
                  TextSide(sideB).c_str());
    } else {
      std::printf("%d %s\n", i, Join(kinds, ",", "").c_str());
    }
    std::fflush(stdout);
  }
  bar.Clear();
  if (!o.json) std::printf("%d of %d image numbers differ\n", differing, count);
  return kExitOk;
}

}  // namespace ombrelia::cli
