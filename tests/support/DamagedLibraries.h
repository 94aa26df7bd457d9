// Damaged and hostile libraries as a cut copy, a lost index file, random
// bytes or a lying header leave them, each with what opening it must find:
// one table that the reader tests, the command line's and the editor's go
// through alike.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/GameImages.h"
#include "support/TempDir.h"

namespace ombrelia::test {

struct DamagedLibrary {
  const char* name;
  TLibraryDamage::TKind expected;  // what TGameImages::Diagnose must say
  int32_t images;                  // the images the library holds (its ImageCount) when it opens
  // Writes the library into the folder; returns the data file's path.
  std::function<std::string(const TempDir&)> write;
};
const std::vector<DamagedLibrary>& DamagedLibraries();

// A WIL of `images` 8-bit images whose header counts headerCount.
std::string WriteWilWithHeaderCount(const TempDir& dir, const std::string& name, int32_t images,
                                    int32_t headerCount);
// A package (the newer layout, kPakPassword) of `images` images whose header
// counts headerCount.
std::string WritePakWithHeaderCount(const TempDir& dir, const std::string& name, int32_t images,
                                    uint32_t headerCount);

}  // namespace ombrelia::test
