// Images are read from the open file when asked for, and a save copies the
// unchanged ones from the old file: what that can break. An image read after
// another one was replaced and saved (the records must point into the new
// file); a file cut short or overwritten by another program while open
// (damaged images, never a crash or a read past the end); a save stopped by
// a full disk (the old files stay, the library still reads).
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Dib.h"
#include "core/FileStream.h"
#include "core/GameImages.h"
#include "support/Bytes.h"
#include "support/KillPoints.h"
#include "support/TempDir.h"
#include "support/TestLibraries.h"

namespace ombrelia {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

struct FormatCase {
  const char* name;
  TImageType type;
};

const FormatCase kWritableFormats[] = {{"wil", t_Wil}, {"wzl", t_Wzl}, {"pak", t_Quilbrent}};

constexpr int kBitCount = 16;
constexpr int kImages = 5;

// The raw pixels of every image, empty where Get gives nothing.
std::vector<std::vector<uint8_t>> AllPixels(const TGameImages& library) {
  std::vector<std::vector<uint8_t>> all;
  for (int32_t i = 0; i < library.ImageCount(); ++i) {
    int32_t x = 0, y = 0;
    const auto bitmap = library.Get(i, x, y);
    all.push_back(bitmap ? test::RawBits(*bitmap) : std::vector<uint8_t>());
  }
  return all;
}

TDIB Replacement(uint32_t seed) {
  TDIB picture(9, 7, kBitCount);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x) picture.SetPixel(x, y, (seed * 7919u + uint32_t(x * 131 + y * 17)) % 0xFFFF + 1);
  return picture;
}

bool ReplaceAndSave(TGameImages& library, int32_t index, TDIB picture) {
  library.BeginUpdate(index);
  const bool replaced = library.Replace(index, picture, 1, 2, 0, nullptr);
  return library.EndUpdate() && replaced;
}

class LazyReadTest : public ::testing::TestWithParam<FormatCase> {
protected:
  std::string MakeLibrary() {
    return test::WriteTestLibrary(m_Dir, "lib", GetParam().type, kBitCount, test::SampleImages(kImages, kBitCount));
  }
  TempDir m_Dir;
};

TEST_P(LazyReadTest, ImagesReadRightAfterOthersWereReplacedAndSaved) {
  const std::string path = MakeLibrary();
  auto library = test::OpenTestLibrary(path);
  ASSERT_TRUE(library->Initialized());
  auto expected = AllPixels(*library);

  // Two saves in a row: the second copies from the file the first wrote.
  for (const int32_t index : {1, 3}) {
    TDIB picture = Replacement(uint32_t(index));
    expected[size_t(index)] = test::RawBits(picture);
    ASSERT_TRUE(ReplaceAndSave(*library, index, std::move(picture)));
    EXPECT_EQ(AllPixels(*library), expected) << "after replacing " << index;
  }
  EXPECT_EQ(library->GetPoint(3), (TPoint{1, 2}));
  EXPECT_EQ(AllPixels(*test::OpenTestLibrary(path)), expected);
}

TEST_P(LazyReadTest, FileCutShortWhileOpenGivesDamagedImages) {
  const std::string path = MakeLibrary();
  auto library = test::OpenTestLibrary(path);
  ASSERT_TRUE(library->Initialized());
  const auto before = AllPixels(*library);

  // Another program keeps the images up to the fourth one's first bytes.
  const int32_t cutAt = library->Record(3)->OffSet + 20;
  fs::resize_file(path, uintmax_t(cutAt));
  const auto after = AllPixels(*library);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(after[i], before[i]) << i;
  for (size_t i = 3; i < after.size(); ++i) {
    EXPECT_NE(after[i], before[i]) << i;
    int32_t w = 16, h = 16;
    library->StretchBlt(int32_t(i), w, h);
    library->GetBitmap(int32_t(i));
  }
  // A save cannot copy what is gone: it fails and writes nothing.
  const auto files = test::FolderState(m_Dir.Path());
  TDIB picture = Replacement(9);
  EXPECT_THROW(ReplaceAndSave(*library, 0, std::move(picture)), EFileError);
  EXPECT_EQ(test::FolderState(m_Dir.Path()), files);

  // Overwritten in place with other bytes: read as whatever they decode to.
  fs::resize_file(path, 0);
  test::WriteFile(path, test::Bytes(size_t(cutAt) + 4096, 0xFF));
  AllPixels(*library);
}

TEST_P(LazyReadTest, SaveStoppedByAFullDiskLeavesTheFilesAndReadsOn) {
  const std::string path = MakeLibrary();
  const auto files = test::FolderState(m_Dir.Path());
  const auto size = fs::file_size(path);
  const test::TChildEnd end = test::RunInChild(0, [&] {
    auto library = test::OpenTestLibrary(path);
    const auto before = AllPixels(*library);
    bool failed = false;
    test::WithFileSizeLimit(size - 16, [&] {
      try {
        ReplaceAndSave(*library, 2, Replacement(5));
      } catch (const EFileError&) {
        failed = true;
      }
    });
    if (!failed) throw std::runtime_error("the save did not fail");
    const auto after = AllPixels(*library);
    for (const size_t i : {0, 1, 3, 4})
      if (after[i] != before[i]) throw std::runtime_error("image " + std::to_string(i) + " changed");
  });
  EXPECT_EQ(end, test::TChildEnd::Finished);
  EXPECT_EQ(test::FolderState(m_Dir.Path()), files);
}

INSTANTIATE_TEST_SUITE_P(Formats, LazyReadTest, ::testing::ValuesIn(kWritableFormats),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ombrelia
