// Reading WIS libraries written byte by byte from the layout.
#include <gtest/gtest.h>

#include <thread>

#include "core/Crc32.h"
#include "formats/Wis.h"
#include "support/LibraryFixtures.h"
#include "support/TempDir.h"

namespace ombrelia {
namespace {

using test::Bytes;
using test::TempDir;
using test::WisImage;

// Opens without creating, so a missing file leaves the library uninitialised, as the empty-file
// test checks.
std::unique_ptr<TWis> Open(const std::string& path) {
  auto wis = std::make_unique<TWis>(path);
  wis->Initialize();
  return wis;
}

// Reads every column that Width reports, which includes the padding columns the cases list.
std::vector<uint32_t> Row(const TDIB& bmp, int y) {
  std::vector<uint32_t> row;
  for (int x = 0; x < bmp.Width(); ++x) row.push_back(bmp.Pixel(x, y));
  return row;
}

TEST(WisRead, RawAndRunLengthImagesDecode) {
  struct Case {
    WisImage image;
    std::vector<std::vector<uint32_t>> rows;  // from the top, padded to a multiple of 4
  };
  // The decoded width is rounded up to a multiple of 4, with 0 in the extra columns. The run data
  // here reads as follows: a non-zero byte n repeats the next byte n times, e.g. 3, 7 gives 7 7 7,
  // while 0, n copies the next n bytes as they are.
  const std::vector<Case> cases = {
      {{false, 5, 2, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, {{1, 2, 3, 4, 5, 0, 0, 0}, {6, 7, 8, 9, 10, 0, 0, 0}}},
      {{true, 5, 1, 0, 0, {3, 7, 0, 2, 9, 8}}, {{7, 7, 7, 9, 8, 0, 0, 0}}},
      {{true, 2, 1, 0, 0, {0, 0, 2, 4}}, {{4, 4, 0, 0}}},
      // A run that would pass the end of the picture is cut there.
      {{true, 4, 1, 0, 0, {200, 9}}, {{9, 9, 9, 9}}},
      // Data that ends early leaves the rest at index 0.
      {{true, 4, 2, 0, 0, {5, 6}}, {{6, 6, 6, 6}, {6, 0, 0, 0}}},
      {{true, 4, 1, 0, 0, {0, 9, 1, 2}}, {{1, 2, 0, 0}}},
      {{false, 3, 2, 0, 0, {1, 2, 3}}, {{1, 2, 3, 0}, {0, 0, 0, 0}}},
  };
  // Each case gets its own directory and file, so the cases do not see each other.
  for (size_t i = 0; i < cases.size(); ++i) {
    TempDir dir;
    test::WriteWisFixture(dir.File("a.wis"), {cases[i].image});
    auto wis = Open(dir.File("a.wis"));
    ASSERT_EQ(wis->ImageCount(), 1) << i;
    int px, py;
    auto bmp = wis->Get(0, px, py);
    ASSERT_NE(bmp, nullptr) << i;
    ASSERT_EQ(bmp->Height(), int(cases[i].rows.size())) << i;
    for (int y = 0; y < bmp->Height(); ++y) EXPECT_EQ(Row(*bmp, y), cases[i].rows[size_t(y)]) << i << " row " << y;
  }
}

TEST(WisRead, IndexIsFoundFromTheEndOfTheFile) {
  TempDir dir;
  test::WriteWisFixture(dir.File("a.wis"), {{false, 4, 1, 3, -4, {1, 2, 3, 4}}, {true, 8, 8, -7, 9, {64, 5}}});
  auto wis = Open(dir.File("a.wis"));
  ASSERT_TRUE(wis->Initialized());
  ASSERT_EQ(wis->ImageCount(), 2);
  // 512 header bytes, image 0 as a 12-byte header with 4 raw bytes, then image 1 as a 12-byte
  // header with 2 run bytes.
  EXPECT_EQ(wis->IndexOffset(), 512 + 12 + 4 + 12 + 2);
  EXPECT_EQ(wis->BitCount(), 8);
  EXPECT_EQ(wis->GetPoint(0), (TPoint{3, -4}));
  EXPECT_EQ(wis->GetPoint(1), (TPoint{-7, 9}));
  // 12 header bytes plus the 2 run bytes.
  EXPECT_EQ(wis->StoredSize(1), 14);
  int px = 0, py = 0;
  auto bmp = wis->Get(1, px, py);
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(px, -7);
  EXPECT_EQ(py, 9);
  // The run of 64 fills all 8 × 8 pixels with 5.
  EXPECT_EQ(bmp->Pixel(7, 7), 5u);
  const TDIB* shown = wis->GetBitmap(0);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Pixel(3, 0), 4u);
}

TEST(WisRead, ScanStopsAtTheFirstEntryThatIsNotOne) {
  TempDir dir;
  test::WriteWisFixture(dir.File("a.wis"), {{false, 4, 1, 0, 0, {1, 2, 3, 4}},
                                             {false, 4, 1, 1, 0, {1, 2, 3, 4}},
                                             {false, 4, 1, 2, 0, {1, 2, 3, 4}}});
  Bytes wis = test::ReadFile(dir.File("a.wis"));
  // Spoil the middle entry's length: the scan keeps what it found after it.
  test::PutI32At(wis, wis.size() - 24 + 4, 0);
  test::WriteFile(dir.File("a.wis"), wis);
  auto lib = Open(dir.File("a.wis"));
  ASSERT_EQ(lib->ImageCount(), 1);
  EXPECT_EQ(lib->GetPoint(0), (TPoint{2, 0}));
}

TEST(WisRead, FilesWithoutImages) {
  struct Case {
    Bytes bytes;
    int32_t indexOffset;
  };
  // None of these files yields an index entry; the index offset reported differs by content.
  for (const Case& c : {Case{Bytes(512, 0), 512}, Case{Bytes(100, 1), 100}, Case{Bytes(700, 0), 0}}) {
    TempDir dir;
    test::WriteFile(dir.File("a.wis"), c.bytes);
    auto wis = Open(dir.File("a.wis"));
    EXPECT_TRUE(wis->Initialized());
    EXPECT_EQ(wis->ImageCount(), 0);
    EXPECT_EQ(wis->IndexOffset(), c.indexOffset) << c.bytes.size();
    int px, py;
    EXPECT_EQ(wis->Get(0, px, py), nullptr);
  }
  TempDir dir;
  test::WriteFile(dir.File("empty.wis"), {});
  // An empty file still opens, with no images; only a missing file fails to initialise.
  EXPECT_EQ(Open(dir.File("empty.wis"))->ImageCount(), 0);
  EXPECT_FALSE(Open(dir.File("missing.wis"))->Initialized());
}

TEST(WisRead, DamagedImagesReadAsNothing) {
  TempDir dir;
  // Image 0 claims far more pixels than its data could give; image 1's data
  // runs past the end of the file; image 2 has a negative size.
  test::WriteWisFixture(dir.File("a.wis"), {{false, 30000, 30000, 0, 0, {1, 2, 3, 4}},
                                             {false, 4, 1, 0, 0, {1, 2, 3, 4}},
                                             {true, -4, 5, 0, 0, {1, 2}}});
  Bytes wis = test::ReadFile(dir.File("a.wis"));
  // With three 12-byte entries, size − 24 is image 1's entry, whose length now runs past the end
  // of the file.
  test::PutI32At(wis, wis.size() - 24 + 4, 1 << 30);
  test::WriteFile(dir.File("a.wis"), wis);
  auto lib = Open(dir.File("a.wis"));
  ASSERT_EQ(lib->ImageCount(), 3);
  int px, py;
  // 30000 × 30000 pixels from 4 bytes are refused with null rather than decoded.
  EXPECT_EQ(lib->Get(0, px, py), nullptr);
  EXPECT_EQ(lib->GetBitmap(0), nullptr);
  EXPECT_EQ(lib->Get(1, px, py), nullptr);
  // A negative size gives an empty picture, not null.
  auto empty = lib->Get(2, px, py);
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->Empty());
}

TEST(WisWrite, OnlyOffsetsChangeInPlace) {
  TempDir dir;
  test::WriteWisFixture(dir.File("a.wis"), {{false, 4, 1, 3, 4, {1, 2, 3, 4}}, {false, 4, 1, 5, 6, {1, 2, 3, 4}}});
  const Bytes before = test::ReadFile(dir.File("a.wis"));
  auto wis = Open(dir.File("a.wis"));
  TDIB picture(4, 4, 8);
  wis->BeginUpdate(-1);
  // Every edit but SetPoint is refused, and the file is compared unchanged afterwards.
  EXPECT_FALSE(wis->Add(picture, 0, 0, 0, nullptr));
  EXPECT_FALSE(wis->AutoChange(0));
  wis->EndUpdate();
  EXPECT_FALSE(wis->Delete(0, 1));
  EXPECT_FALSE(wis->Fill(0, 1));
  EXPECT_FALSE(wis->CreateFile(8, ""));
  EXPECT_EQ(test::ReadFile(dir.File("a.wis")), before);

  wis->SetPoint(0, {10, -20});
  Bytes after = test::ReadFile(dir.File("a.wis"));
  EXPECT_EQ(wis->GetPoint(0), (TPoint{10, -20}));
  // Little-endian 16-bit values: 10 is 0A 00, and −20 is 0xFFEC, stored as EC FF.
  const Bytes expectedOffset = {10, 0, 0xEC, 0xFF};
  EXPECT_TRUE(std::equal(expectedOffset.begin(), expectedOffset.end(), after.begin() + 512 + 8));
  // Putting back the four offset bytes at 520 shows that nothing else changed.
  std::copy(before.begin() + 520, before.begin() + 524, after.begin() + 520);
  EXPECT_EQ(after, before);
}

TEST(WisRead, ConcurrentReadsGiveTheSameImages) {
  TempDir dir;
  std::vector<WisImage> images;
  for (int i = 0; i < 64; ++i) {
    Bytes data;
    for (int p = 0; p < 37 * 23; ++p) data.push_back(uint8_t(p * (i + 3)));
    images.push_back({false, 37, 23, int16_t(i), int16_t(-i), data});
  }
  test::WriteWisFixture(dir.File("a.wis"), images);
  auto wis = Open(dir.File("a.wis"));
  auto checksums = [&] {
    std::vector<uint32_t> sums;
    for (int round = 0; round < 20; ++round)
      for (int i = 0; i < 64; ++i) {
        int px, py;
        auto bmp = wis->Get(i, px, py);
        // Each value is a checksum of the pixel bytes XORed with px, so a wrong offset also shows;
        // a null image gives 0.
        sums.push_back(bmp ? Crc32(bmp->Bits(), bmp->BitsSize()) ^ uint32_t(px) : 0);
      }
    return sums;
  };
  // The single-thread pass on the same object gives the reference values.
  const auto expected = checksums();
  std::vector<std::vector<uint32_t>> results(4);
  std::vector<std::thread> threads;
  // Each thread writes only its own slot in results, while all four read through the same wis at
  // once.
  for (auto& r : results) threads.emplace_back([&r, &checksums] { r = checksums(); });
  for (auto& t : threads) t.join();
  for (const auto& r : results) EXPECT_EQ(r, expected);
}

}  // namespace
}  // namespace ombrelia
