// Comparing two libraries of any formats image number by image number: which
// numbers differ in size, offset or pixels.
//
// Pixels are compared as decoded. Bitmaps of the same depth (and, at 8 bits,
// the same colour table) are compared byte for byte over each row's pixels;
// otherwise pixel by pixel by what they show: transparent (raw value 0) or a
// colour, taken at 5-6-5 precision when either side has 16 bits (as the
// library encoders convert colours to 16 bits). Alpha planes are compared
// too, a missing plane counting as fully opaque.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/Progress.h"
#include "transfers/ImageRows.h"

namespace ombrelia {

// What differs at one image number.
enum TDifference : uint8_t {
  dfOnlyInA = 0,        // the number exists in library A only
  dfOnlyInB = 1,        // ... in library B only
  dfUnreadableInA = 2,  // the image cannot be decoded in A
  dfUnreadableInB = 3,  // ... in B
  dfSize = 4,           // the decoded images differ in size
  dfOffset = 5,         // ... in offset
  dfPixels = 6,         // ... in the pixels they show (same size only)
};

// "only-in-a", "only-in-b", "unreadable-in-a", "unreadable-in-b", "size",
// "offset", "pixels".
const char* DifferenceName(TDifference difference);

struct TImageDiff {
  int32_t index = 0;
  std::vector<TDifference> differences;  // empty: the two images are the same
  std::optional<TImageRow> a, b;         // each side's image; nothing where the number is missing
};

// Whether two bitmaps of the same size show the same pixels (rule above).
bool SamePixels(const TDIB& a, const TDIB& b);

// Compares image index of A (which holds countA images) with that of B.
TImageDiff CompareImage(TGameImages& a, int32_t countA, TGameImages& b, int32_t countB, int32_t index);

struct TDiffSummary {
  int32_t compared = 0;   // image numbers gone through: the larger IndexedImageCount
  int32_t differing = 0;  // numbers that differ
  bool cancelled = false;
};

// Compares every image number of the two libraries (IndexedImageCount of
// each), calling onDifference for each number that differs, in order.
// progress: Begin with the numbers to compare, Step after each, asked
// between images whether to stop.
TDiffSummary DiffLibraries(TGameImages& a, TGameImages& b, const std::function<void(const TImageDiff&)>& onDifference,
                           IProgress* progress = nullptr);

}  // namespace ombrelia
