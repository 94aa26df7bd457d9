/*
 * Test helpers that list corpus files in a fixed order, flatten a picture to RGBA bytes, and
 * describe where two such buffers first differ.
 */
#include "PictureTestUtil.h"

#include <algorithm>

#include "core/StringUtil.h"

namespace ombrelia::test {

std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder, const std::string& extension) {
  std::vector<std::filesystem::path> files;
  // The folder is listed without descending into subfolders, and only regular files whose
  // extension, dot included, matches are kept.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.is_regular_file() && SameText(entry.path().extension().string(), extension)) {
      files.push_back(entry.path());
    }
  }
  // Sorting gives a stable order, since directory_iterator has none.
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<uint8_t> RgbaOf(const TDIB& picture) {
  std::vector<uint8_t> rgba;
  rgba.reserve(size_t(picture.Width()) * size_t(picture.Height()) * 4);
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      const TRGB c = picture.Color(x, y);
      rgba.insert(rgba.end(), {c.r, c.g, c.b, uint8_t(picture.BitCount() == 32 ? picture.Pixel(x, y) >> 24 : 255)});
    }
  }
  return rgba;
}

std::string FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, uint32_t width) {
  if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
  for (size_t i = 0; i < a.size(); i += 4) {
    // Buffers are compared one pixel (four bytes) at a time, so the report names a pixel: with
    // width 3, byte offset 20 is pixel 5, which is (2, 1).
    if (!std::equal(a.begin() + i, a.begin() + i + 4, b.begin() + i)) {
      auto px = [&](const std::vector<uint8_t>& v) {
        return std::to_string(v[i]) + "," + std::to_string(v[i + 1]) + "," + std::to_string(v[i + 2]) + "," +
               std::to_string(v[i + 3]);
      };
      const size_t p = i / 4;
      return "pixel (" + std::to_string(p % width) + ", " + std::to_string(p / width) + "): " + px(a) + " vs " + px(b);
    }
  }
  return "";
}

}  // namespace ombrelia::test
