// A conversion without compression copies the pixel bytes of WIL images from
// file to file and writes only the new image headers: every record it
// stores must be the one the target's ConvertRecord makes from the source's
// record, byte for byte, also for the images that become empty slots and for
// a last image cut short in its file (whose missing bytes read as zeros).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "formats/Wil.h"
#include "support/LibraryFixtures.h"
#include "support/TempDir.h"
#include "support/TestLibraries.h"
#include "transfers/ConvertLibrary.h"

namespace ombrelia {
namespace {

using test::Bytes;
using test::TempDir;

Bytes Pixels(size_t n, uint8_t seed) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t(seed + i * 7);
  return b;
}

TEST(ConvertCopiesPixels, StoresTheRecordsConvertRecordMakes) {
  for (const bool oldForm : {true, false}) {
    TempDir dir;
    test::WilFixture f;
    f.oldForm = oldForm;
    f.images = {
        {5, 3, 1, -2, Pixels(24, 1)},    // rows padded to 4 bytes
        {2, 2, 0, 0, Pixels(8, 2)},      // 4 pixels or fewer: an empty slot
        {-3, -3, 0, 0, {}},              // negative sides
        {40, 30, -7, 9, Pixels(1200, 3)},
        {1, 1, 0, 0, Pixels(4, 4)},
        {9, 6, 3, 3, Pixels(20, 5)},     // cut short: 54 bytes in the index's count, 20 in the file
    };
    const std::string wil = dir.File("a.wil");
    test::WriteWilFixture(wil, f);
    TWil source(wil);
    source.Initialize();
    ASSERT_EQ(source.RecordCount(), int32_t(f.images.size()));

    for (const TConvertKind kind : {ckWilToWzl, ckWilToPak}) {
      SCOPED_TRACE(std::string(oldForm ? "old form, " : "new form, ") + TargetExtension(kind));
      const std::string target = dir.File(std::string("a") + TargetExtension(kind));
      ASSERT_TRUE(ConvertFile(wil, target, test::kPakPassword, kind, 0));
      const auto converted = test::OpenTestLibrary(target);
      ASSERT_TRUE(converted->Initialized());
      ASSERT_EQ(converted->RecordCount(), source.RecordCount());
      for (int32_t i = 0; i < source.RecordCount(); ++i) {
        const auto expected = converted->ConvertRecord(source.Record(i), source, 0);
        ASSERT_NE(expected, nullptr);
        const TImageData* record = converted->Record(i);
        ASSERT_NE(record, nullptr) << i;
        ASSERT_EQ(record->IsEmptySlot(), expected->IsEmptySlot()) << i;
        if (expected->IsEmptySlot()) continue;
        // Written whole: the zeros of the cut image too.
        EXPECT_EQ(record->FileBytes, record->DataSize) << i;
        const TRecordBytes stored = converted->ReadRecordBytes(*record);
        ASSERT_TRUE(stored) << i;
        ASSERT_EQ(stored->DataSize, expected->DataSize) << i;
        ASSERT_EQ(stored->HeaderSize, expected->HeaderSize) << i;
        EXPECT_EQ(std::memcmp(stored->Image.get(), expected->Image.get(), size_t(expected->DataSize)), 0) << i;
      }
    }
  }
}

}  // namespace
}  // namespace ombrelia
