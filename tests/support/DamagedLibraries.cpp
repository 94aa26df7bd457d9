/*
 * Builds the table of damaged and hostile libraries that the tests loop over. Each entry gives the
 * damage kind that must be reported, the image count the library opens with, and a lambda that
 * writes the library into a TempDir. Most lambdas start from a sound library written by
 * WriteTestLibrary or WritePakFixture and then overwrite its header count, delete its index, or
 * cut it short. Two of them write random bytes instead. The table is a function-local static,
 * built on the first call and shared by every later caller.
 */
#include "support/DamagedLibraries.h"

#include <filesystem>
#include <random>

#include "support/Bytes.h"
#include "support/PackageFixtures.h"
#include "support/TestLibraries.h"

namespace ombrelia::test {
namespace fs = std::filesystem;

namespace {

Bytes RandomBytes(size_t n, uint32_t seed) {
  // A fixed seed gives the same bytes on every run; the data file uses seed 7 and the index seed
  // 8, so the two never match.
  std::mt19937 random(seed);
  Bytes bytes(n);
  for (auto& b : bytes) b = uint8_t(random());
  return bytes;
}

// A WZL data file of random bytes whose header (its count at byte 44) claims
// 583 331 203 images, as a random file named .wzl may.
std::string WriteRandomWzl(const TempDir& dir, const std::string& name, bool withIndex) {
  const std::string path = dir.File(name + ".wzl");
  Bytes data = RandomBytes(64 * 1024, 7);
  // The image count sits at byte 44, the same place WriteWilFixture puts it.
  PutI32At(data, 44, 583331203);
  WriteFile(path, data);
  if (withIndex) WriteFile(dir.File(name + ".wzx"), RandomBytes(4 * 1024, 8));
  return path;
}

void CutFile(const std::string& path, int64_t size) { fs::resize_file(path, uintmax_t(size)); }

}  // namespace

std::string WriteWilWithHeaderCount(const TempDir& dir, const std::string& name, int32_t images,
                                    int32_t headerCount) {
  // The index still counts `images`; only the data file's count at byte 44 is overwritten, so the
  // two disagree.
  const std::string path = WriteTestLibrary(dir, name, t_Wil, 8, SampleImages(images, 8));
  Bytes data = ReadFile(path);
  PutI32At(data, 44, headerCount);
  WriteFile(path, data);
  return path;
}

std::string WritePakWithHeaderCount(const TempDir& dir, const std::string& name, int32_t images,
                                    uint32_t headerCount) {
  PakFixture fixture;
  fixture.password = kPakPassword;
  fixture.imageCount = headerCount;
  // Image i is (4 + i) by 3 with every byte 10 + i: for i = 2, a 6x3 block of 18 bytes, each 12.
  for (int i = 0; i < images; ++i) {
    PakImage image;
    image.width = int16_t(4 + i), image.height = 3;
    image.block.assign(size_t(image.width) * 3, uint8_t(10 + i));
    fixture.images.push_back(image);
  }
  const std::string path = dir.File(name + ".pak");
  WritePakFixture(path, fixture);
  return path;
}

const std::vector<DamagedLibrary>& DamagedLibraries() {
  using K = TLibraryDamage::TKind;
  static const std::vector<DamagedLibrary> table = {
      {"a sound WIL", K::dkSound, 6,
       [](const TempDir& dir) { return WriteTestLibrary(dir, "Sound", t_Wil, 8, SampleImages(6, 8)); }},
      {"random bytes named .wzl", K::dkUnreadable, 0,
       [](const TempDir& dir) { return WriteRandomWzl(dir, "Random", false); }},
      {"random bytes named .wzl with an index of random bytes", K::dkUnreadable, 1012,
       [](const TempDir& dir) { return WriteRandomWzl(dir, "RandomPair", true); }},
      {"a WIL without its index file", K::dkUnreadable, 0,
       [](const TempDir& dir) {
         const std::string path = WriteTestLibrary(dir, "NoIndex", t_Wil, 8, SampleImages(5, 8));
         // Removes the file with the data file's stem and the extension .WIX, leaving the data
         // file alone.
         fs::remove(fs::path(path).replace_extension(".WIX"));
         return path;
       }},
      {"a WIL whose header counts 2147483647 images", K::dkUnreadable, 10,
       [](const TempDir& dir) { return WriteWilWithHeaderCount(dir, "Lying", 10, 2147483647); }},
      // A count no package can hold: its index is not read.
      {"a package whose header counts 0xFFFFFFFF images", K::dkUnreadable, 0,
       [](const TempDir& dir) { return WritePakWithHeaderCount(dir, "Lying", 3, 0xFFFFFFFFu); }},
      {"a WIL whose header counts two images more than its index", K::dkDamaged, 12,
       [](const TempDir& dir) { return WriteWilWithHeaderCount(dir, "TwoMore", 12, 14); }},
      {"a WIL cut short in its seventh image", K::dkDamaged, 10,
       [](const TempDir& dir) {
         const std::string path = WriteTestLibrary(dir, "Cut", t_Wil, 16, SampleImages(10, 16));
         auto library = OpenTestLibrary(path);
         // Record is zero-based, so 6 is the seventh image.
         const TImageData* seventh = library->Record(6);
         // The cut falls halfway through that image's data: with OffSet 2000 and DataSize 256, the
         // file keeps 2128 bytes.
         const int64_t cut = seventh->OffSet + seventh->DataSize / 2;
         // Closes the library before the file is resized, so that nothing holds it open during the
         // cut.
         library.reset();
         CutFile(path, cut);
         return path;
       }},
      {"a WIS cut short in its index", K::dkUnreadable, 0,
       [](const TempDir& dir) {
         const std::string path = WriteTestLibrary(dir, "Cut", t_Wis, 8, SampleImages(5, 8));
         // Drops the file's last 30 bytes.
         CutFile(path, int64_t(fs::file_size(path)) - 30);
         return path;
       }},
  };
  return table;
}

}  // namespace ombrelia::test
