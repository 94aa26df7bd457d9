// Opening reads the index only; each image's header is read on its first use.
// What that can break: the zeros past the end of the file are a budget spent
// in index order, so an image asked for early must not take zeros an image
// before it would have taken; two threads may ask for the same image first;
// and a header the file lost after opening must read as damaged without
// letting a save pass it off as a blank image.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/FileStream.h"
#include "formats/FormatCode.h"
#include "formats/LibraryFactory.h"
#include "formats/Quilbrent.h"
#include "formats/Wil.h"
#include "formats/Wzl.h"
#include "support/Bytes.h"
#include "support/LibraryFixtures.h"
#include "support/PackageFixtures.h"
#include "support/TempDir.h"
#include "support/TestLibraries.h"

namespace ombrelia::test {
namespace {

namespace fs = std::filesystem;

// A library whose every header is read before anything else, as opening
// once read them: the answers the libraries read on first use must give.
template <class Format>
class TLoadedFirst : public Format {
public:
  using Format::Format;
  void LoadAll() { this->LoadAllRecords(); }
};

// 8-bit images of 3000 x 3000 whose header is the last thing in the file:
// each needs about 9 MB of zeros, so the first one past the end gets them and
// the second goes over the library's 16 MB and is damaged.
constexpr int16_t kHuge = 3000;
constexpr int64_t kHugeBytes = int64_t(kHuge) * kHuge;

struct FormatCase {
  const char* name;
  TImageType type;
};

const FormatCase kFormats[] = {{"wil", t_Wil}, {"wzl", t_Wzl}, {"pak", t_Quilbrent}};

// Two small images, then the two huge ones (images 2 and 3).
std::string WriteLibraryPastItsEnd(const TempDir& dir, TImageType type) {
  const auto pixel = [](int x, int y) { return uint32_t(1 + (x * 7 + y * 3) % 250); };
  switch (type) {
    case t_Wil: {
      WilFixture f;
      for (const int16_t w : {4, 8}) f.images.push_back({w, 3, w, int16_t(-w), PaddedRows(w, 3, 8, pixel)});
      f.images.push_back({kHuge, kHuge, 5, 6, {}});
      f.images.push_back({kHuge, kHuge, 7, 8, {}});
      WriteWilFixture(dir.File("lib.wil"), f);
      return dir.File("lib.wil");
    }
    case t_Wzl: {
      std::vector<WzlBlock> blocks;
      for (const int16_t w : {4, 8}) blocks.push_back({false, 3, w, 3, w, int16_t(-w), 0, PaddedRows(w, 3, 8, pixel)});
      blocks.push_back({false, 3, kHuge, kHuge, 5, 6, 0, {}});
      blocks.push_back({false, 3, kHuge, kHuge, 7, 8, 0, {}});
      WriteWzlFixture(dir.File("lib.wzl"), blocks);
      return dir.File("lib.wzl");
    }
    default: {
      PakFixture f;
      f.password = kPakPassword;
      for (const int16_t w : {4, 8}) {
        PakImage image;
        image.code = FormatCodeForBitCount(8);
        image.width = w;
        image.height = 3;
        image.x = w;
        image.block = PaddedRows(w, 3, 8, pixel);
        f.images.push_back(image);
      }
      for (const int16_t at : {5, 7}) {
        PakImage image;
        image.code = FormatCodeForBitCount(8);
        image.width = image.height = kHuge;
        image.x = at;
        f.images.push_back(image);
      }
      WritePakFixture(dir.File("lib.Pak"), f);
      return dir.File("lib.Pak");
    }
  }
}

std::unique_ptr<TGameImages> OpenLoadedFirst(const std::string& path) {
  const TOmbreliaSettings settings;
  switch (DetectImageType(path)) {
    case t_Wil: {
      auto library = std::make_unique<TLoadedFirst<TWil>>(path);
      library->Initialize();
      library->LoadAll();
      return library;
    }
    case t_Wzl: {
      auto library = std::make_unique<TLoadedFirst<TWzl>>(path);
      library->Initialize();
      library->LoadAll();
      return library;
    }
    default: {
      auto library = std::make_unique<TLoadedFirst<TQuilbrent>>(path, settings.Secrets, settings.CodePage);
      library->InputPassWord(kPakPassword);
      if (library->CheckPassword()) library->Initialize();
      library->LoadAll();
      return library;
    }
  }
}

std::vector<Bytes> ReadingsInOrder(const TGameImages& library, const std::vector<int32_t>& order) {
  std::vector<Bytes> readings(size_t(library.ImageCount()));
  for (const int32_t i : order) readings[size_t(i)] = ReadingOf(library, i);
  return readings;
}

class DeferredHeaderTest : public ::testing::TestWithParam<FormatCase> {
protected:
  TempDir m_Dir;
};

TEST_P(DeferredHeaderTest, ZerosPastTheEndGoToTheImagesFirstInTheIndexWhateverTheOrderOfReading) {
  const std::string path = WriteLibraryPastItsEnd(m_Dir, GetParam().type);
  const auto reference = OpenLoadedFirst(path);
  ASSERT_TRUE(reference->Initialized());
  ASSERT_EQ(reference->ImageCount(), 4);
  const std::vector<Bytes> expected = ReadingsInOrder(*reference, {0, 1, 2, 3});
  // The budget as opening spends it: the first huge image gets its zeros,
  // the second is damaged.
  EXPECT_EQ(reference->StoredSize(2), reference->Record(2)->HeaderSize + kHugeBytes);
  EXPECT_EQ(reference->StoredSize(3), reference->Record(3)->HeaderSize);

  const struct {
    const char* name;
    std::vector<int32_t> order;
  } orders[] = {{"index order", {0, 1, 2, 3}}, {"reverse", {3, 2, 1, 0}}, {"last one first", {3, 0, 1, 2}}};
  for (const auto& o : orders) {
    SCOPED_TRACE(o.name);
    const auto library = OpenTestLibrary(path);
    ASSERT_TRUE(library->Initialized());
    EXPECT_EQ(ReadingsInOrder(*library, o.order), expected);
  }
}

TEST_P(DeferredHeaderTest, ThreadsAskingForImagesFirstAllGetTheAnswersOfOneReader) {
  // A library without damage and one with images past its end: the second
  // makes a first read load every header while other threads read.
  const std::string sound = WriteTestLibrary(m_Dir, "sound", GetParam().type, 16, SampleImages(24, 16));
  for (const std::string& path : {sound, WriteLibraryPastItsEnd(m_Dir, GetParam().type)}) {
    SCOPED_TRACE(path);
    const auto reference = OpenLoadedFirst(path);
    const int32_t count = reference->ImageCount();
    std::vector<int32_t> all;
    for (int32_t i = 0; i < count; ++i) all.push_back(i);
    const std::vector<Bytes> expected = ReadingsInOrder(*reference, all);

    for (int round = 0; round < 3; ++round) {
      const auto library = OpenTestLibrary(path);
      constexpr int kThreads = 4;
      // The threads start together. (Not through std::latch: the libstdc++
      // of MinGW waits on it with a condition variable that misses a wake-up
      // given between its check of the count and its wait, and a thread
      // there waits for ever.)
      std::atomic<int> toStart = kThreads;
      std::vector<std::vector<Bytes>> seen(kThreads);
      std::vector<std::thread> readers;
      for (int t = 0; t < kThreads; ++t) {
        readers.emplace_back([&, t] {
          // Two threads start from the first image, two from the last.
          std::vector<int32_t> order = all;
          if (t % 2 == 1) std::reverse(order.begin(), order.end());
          toStart.fetch_sub(1);
          while (toStart.load() > 0) std::this_thread::yield();
          seen[size_t(t)] = ReadingsInOrder(*library, order);
        });
      }
      for (auto& reader : readers) reader.join();
      for (int t = 0; t < kThreads; ++t) EXPECT_EQ(seen[size_t(t)], expected) << "thread " << t;
    }
  }
}

TEST_P(DeferredHeaderTest, HeadersCutAwayBeforeTheirFirstUseReadAsDamagedAndStopASave) {
  const std::string path = WriteTestLibrary(m_Dir, "lib", GetParam().type, 16, SampleImages(5, 16));
  const auto reference = OpenLoadedFirst(path);
  const std::vector<Bytes> before = ReadingsInOrder(*reference, {0, 1, 2, 3, 4});
  // Another program keeps the file up to the third image's end: the headers
  // of the last two are gone before the library read them.
  const int64_t cutAt = int64_t(reference->Record(3)->OffSet);

  const auto library = OpenTestLibrary(path);
  ASSERT_TRUE(library->Initialized());
  fs::resize_file(path, uintmax_t(cutAt));
  const std::vector<Bytes> after = ReadingsInOrder(*library, {4, 3, 2, 1, 0});
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(after[i], before[i]) << i;
  for (size_t i = 3; i < 5; ++i) {
    EXPECT_NE(after[i], before[i]) << i;
    int32_t px = 0, py = 0;
    const auto picture = library->Get(int32_t(i), px, py);
    EXPECT_TRUE(!picture || picture->Width() * picture->Height() == 1) << i;
  }

  // The images are lost, not blank, and the file is no longer the one
  // opened: an edit is refused before it begins, leaving the files as they
  // are.
  const auto files = FolderState(m_Dir.Path());
  EXPECT_THROW(library->BeginUpdate(-1), EChangedOnDisk);
  EXPECT_EQ(FolderState(m_Dir.Path()), files);
}

INSTANTIATE_TEST_SUITE_P(Formats, DeferredHeaderTest, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ombrelia::test
