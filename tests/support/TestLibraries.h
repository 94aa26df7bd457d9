// Libraries of every format for the transfer and command-line tests, written
// by the fixture writers of tests/support, and helpers to compare images.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/GameImages.h"
#include "support/TempDir.h"

namespace ombrelia::test {

inline constexpr const char* kPakPassword = "secret";

struct TestImage {
  int16_t width = 1, height = 1, x = 0, y = 0;
  std::function<uint32_t(int, int)> pixel;  // raw value at the library's depth, y from the top
  std::function<uint8_t(int, int)> alpha;   // an alpha plane (WZL and packages only)
  bool empty = false;                       // an empty slot (a 1 x 1 blank in WIL)
};

// A library of the type at bitCount holding the images: WIL (old header
// form), WIS (8 bits, raw), WZL (each image at bitCount) or a package of the
// newer layout with the password kPakPassword. Returns the data file's path.
std::string WriteTestLibrary(const TempDir& dir, const std::string& name, TImageType type, int bitCount,
                             const std::vector<TestImage>& images);

// Opens a library of any format (a package with kPakPassword).
std::unique_ptr<TGameImages> OpenTestLibrary(const std::string& path);

// A new empty library, opened, that takes the images of a library of the
// type at bitCount: the same kind (a WIL for WIS, which has no writer), at
// bitCount (a WZL at 8 bits: it keeps the depth of what it imports).
std::unique_ptr<TGameImages> NewTargetLibrary(const TempDir& dir, TImageType type, int bitCount);

// count images of bitCount, numbered so that each differs from the next in
// size, offset and pixels; no pixel value is 0 except on a transparent
// border column, and 32-bit pixels have 0 in their fourth bytes.
std::vector<TestImage> SampleImages(int count, int bitCount);

// The raw pixels of a bitmap as bytes.
std::vector<uint8_t> RawBits(const TDIB& bitmap);

// Everything the reading calls give for one image, as bytes: the picture and
// its offset, the offset alone, the stored size and storage, the record's
// place in the file, a 16 x 16 thumbnail and the format's image information.
// Two libraries that read alike give equal readings.
std::vector<uint8_t> ReadingOf(const TGameImages& library, int32_t index);

// Runs f while files may grow to at most limit bytes (writes beyond fail).
void WithFileSizeLimit(uint64_t limit, const std::function<void()>& f);

}  // namespace ombrelia::test
