// Reading one library from several threads at once, as the batch export
// workers do while the window draws thumbnails: every thread sees the
// pictures a single reader sees. Run under ThreadSanitizer to find races.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "support/Bytes.h"
#include "support/TestLibraries.h"

namespace ombrelia::test {
namespace {

std::vector<TestImage> ImagesWithAlpha(int bitCount) {
  std::vector<TestImage> images = SampleImages(12, bitCount);
  for (size_t i = 0; i < images.size(); i += 3) images[i].alpha = [](int x, int y) { return uint8_t(x * 16 + y); };
  images[4].empty = true;
  return images;
}

TEST(ConcurrentRead, FourThreadsReadWhileThumbnailsAreDrawn) {
  const struct {
    TImageType type;
    int bitCount;
  } libraries[] = {{t_Wil, 8}, {t_Wis, 8}, {t_Wzl, 16}, {t_Quilbrent, 24}};
  for (const auto& l : libraries) {
    SCOPED_TRACE(int(l.type));
    TempDir dir;
    const bool alpha = l.type == t_Wzl || l.type == t_Quilbrent;
    const auto images = alpha ? ImagesWithAlpha(l.bitCount) : SampleImages(12, l.bitCount);
    const std::string path = WriteTestLibrary(dir, "lib", l.type, l.bitCount, images);
    auto library = OpenTestLibrary(path);
    ASSERT_TRUE(library->Initialized());
    const int32_t count = library->ImageCount();
    ASSERT_EQ(count, 12);

    std::vector<Bytes> expected;
    for (int32_t i = 0; i < count; ++i) expected.push_back(ReadingOf(*library, i));

    std::atomic<int> mismatches{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
      readers.emplace_back([&, t] {
        for (int round = 0; round < 20; ++round)
          for (int32_t i = 0; i < count; ++i) {
            const int32_t index = (i + t * 3) % count;
            if (ReadingOf(*library, index) != expected[size_t(index)]) ++mismatches;
          }
      });
    }
    // The window's part meanwhile: thumbnails and the shown bitmap.
    for (int round = 0; round < 20; ++round)
      for (int32_t i = 0; i < count; ++i) {
        int32_t width = 48, height = 48;
        library->StretchBlt(i, width, height);
        library->GetBitmap(i);
      }
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(mismatches.load(), 0);
  }
}

}  // namespace
}  // namespace ombrelia::test
