// Helpers shared by the picture tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Dib.h"

namespace ombrelia::test {

inline std::filesystem::path CorpusDir(const std::string& suite) {
  return std::filesystem::path(OMBRELIA_CORPORA_DIR) / suite;
}

// The files of a folder with the given extension (compared without case),
// sorted by name.
std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder, const std::string& extension);

// The colours a picture shows as red, green, blue, alpha per pixel, rows from
// the top. Alpha is the fourth byte of a 32-bit picture and 255 otherwise.
std::vector<uint8_t> RgbaOf(const TDIB& picture);

// "" when equal, else where and how the two RGBA buffers of width w differ.
std::string FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, uint32_t width);

}  // namespace ombrelia::test
