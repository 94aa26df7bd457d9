/*
 * Compares two libraries image number by image number. DiffLibraries walks every number up to the
 * larger index count, CompareImage describes each side through DescribeImage and keeps both
 * decoded bitmaps, and SamePixels compares them only when their sizes match. A missing or
 * unreadable side ends the checks for that number. Each differing number is passed to the callback
 * at once, so results stream out in order and nothing is collected.
 */
#include "transfers/LibraryDiff.h"

#include <algorithm>
#include <cstring>

namespace ombrelia {
namespace {

// A side without an alpha plane counts as fully opaque, so a plane of all 255 matches no plane at
// all.
uint8_t AlphaAt(const TPNGObject* alpha, int x, int y) { return alpha ? alpha->Alpha(x, y) : 255; }

// What a pixel shows: ~0 for transparent, else its colour.
uint32_t Shown(const TDIB& bitmap, int x, int y, bool coarse) {
  // Raw value 0 is transparent whatever colour the table or bits would give, so two transparent
  // pixels always match.
  if (bitmap.Pixel(x, y) == 0) return ~uint32_t(0);
  const TRGB c = bitmap.Color(x, y);
  // Keeps the top 5, 6 and 5 bits: (255,128,7) gives (31<<11)|(32<<5)|0 = 64512, as does
  // (248,130,0).
  if (coarse) return (uint32_t(c.r >> 3) << 11) | (uint32_t(c.g >> 2) << 5) | uint32_t(c.b >> 3);
  return (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
}

}  // namespace

const char* DifferenceName(TDifference difference) {
  switch (difference) {
    case dfOnlyInA: return "only-in-a";
    case dfOnlyInB: return "only-in-b";
    case dfUnreadableInA: return "unreadable-in-a";
    case dfUnreadableInB: return "unreadable-in-b";
    case dfSize: return "size";
    case dfOffset: return "offset";
    case dfPixels: return "pixels";
  }
  return "";
}

bool SamePixels(const TDIB& a, const TDIB& b) {
  const int width = a.Width(), height = a.Height();
  const TPNGObject* alphaA = AsAlphaGraphic(&a);
  const TPNGObject* alphaB = AsAlphaGraphic(&b);
  // Alpha is checked before colours, so a mismatch there returns before any colour work.
  if (alphaA || alphaB) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (AlphaAt(alphaA, x, y) != AlphaAt(alphaB, x, y)) return false;
  }
  // rowBytes covers only the pixels of a row, so padding bytes at the row's end never cause a
  // mismatch.
  if (a.BitCount() == b.BitCount() && (a.BitCount() != 8 || a.ColorTable() == b.ColorTable())) {
    const size_t rowBytes = size_t(width) * size_t(a.BytesPerPixel());
    for (int y = 0; y < height; ++y)
      if (std::memcmp(a.ScanLine(y), b.ScanLine(y), rowBytes) != 0) return false;
    return true;
  }
  // When one side has 16 bits, full 8-bit colours could never match the 16-bit ones exactly after
  // conversion.
  const bool coarse = a.BitCount() == 16 || b.BitCount() == 16;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (Shown(a, x, y, coarse) != Shown(b, x, y, coarse)) return false;
  return true;
}

TImageDiff CompareImage(TGameImages& a, int32_t countA, TGameImages& b, int32_t countB, int32_t index) {
  TImageDiff diff;
  diff.index = index;
  std::unique_ptr<TDIB> bitmapA, bitmapB;
  if (index < countA) diff.a = DescribeImage(a, index, &bitmapA);
  if (index < countB) diff.b = DescribeImage(b, index, &bitmapB);
  // With index at or past both counts both sides are empty and this reports dfOnlyInB;
  // DiffLibraries never asks for such a number.
  if (!diff.a) {
    diff.differences = {dfOnlyInB};
    return diff;
  }
  if (!diff.b) {
    diff.differences = {dfOnlyInA};
    return diff;
  }
  if (!bitmapA) diff.differences.push_back(dfUnreadableInA);
  if (!bitmapB) diff.differences.push_back(dfUnreadableInB);
  // An unreadable side has no bitmap, so size, offset and pixels cannot be compared.
  if (!diff.differences.empty()) return diff;
  const bool sameSize = diff.a->width == diff.b->width && diff.a->height == diff.b->height;
  if (!sameSize) diff.differences.push_back(dfSize);
  if (!(diff.a->offset == diff.b->offset)) diff.differences.push_back(dfOffset);
  // SamePixels takes its width and height from a alone, so it runs only when both sizes match.
  if (sameSize && !SamePixels(*bitmapA, *bitmapB)) diff.differences.push_back(dfPixels);
  return diff;
}

TDiffSummary DiffLibraries(TGameImages& a, TGameImages& b, const std::function<void(const TImageDiff&)>& onDifference,
                           IProgress* progress) {
  const int32_t countA = IndexedImageCount(a), countB = IndexedImageCount(b);
  TDiffSummary summary;
  const int32_t count = std::max(countA, countB);
  TProgressRun run(progress, count);
  for (int32_t i = 0; i < count; ++i) {
    // Checked before each image; a cancelled summary keeps the counts made so far.
    if (progress && progress->Cancelled()) {
      summary.cancelled = true;
      return summary;
    }
    const TImageDiff diff = CompareImage(a, countA, b, countB, i);
    ++summary.compared;
    if (!diff.differences.empty()) {
      ++summary.differing;
      if (onDifference) onDifference(diff);
    }
    run.Done();
  }
  return summary;
}

}  // namespace ombrelia
