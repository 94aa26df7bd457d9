// Stopping long library operations through the progress delegate: an open,
// a save after adding images, Delete, Fill and a package's password change,
// each stopped at a chosen image, leave every file of the folder byte for
// byte and permission for permission as before, and the records of a
// stopped Delete, Fill or password change as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "formats/LibraryFactory.h"
#include "formats/Quilbrent.h"
#include "support/PackageFixtures.h"
#include "support/TestLibraries.h"

namespace ombrelia::test {
namespace {

namespace fs = std::filesystem;

// Asks to stop once `stopAfter` steps are done (kAtTheEnd: all of them);
// counts Begin and End.
constexpr int64_t kAtTheEnd = -1;
class TCancelAt : public IProgress {
public:
  explicit TCancelAt(int64_t stopAfter) : m_nStopAfter(stopAfter) {}
  void Begin(int64_t total) override {
    ++begun;
    this->total = total;
  }
  void Step(int64_t done, int64_t) override { steps = done; }
  void End() override { ++ended; }
  bool Cancelled() override {
    ++asked;
    return m_nStopAfter == kAtTheEnd ? steps >= total : steps >= m_nStopAfter;
  }

  int begun = 0, ended = 0, asked = 0;
  int64_t steps = 0, total = -1;

private:
  int64_t m_nStopAfter;
};

// The decoded pixels and offsets of every image.
std::vector<Bytes> Pictures(TGameImages& library) {
  std::vector<Bytes> pictures;
  for (int32_t i = 0; i < library.RecordCount(); ++i) {
    int32_t x = 0, y = 0;
    const auto bitmap = library.Get(i, x, y);
    Bytes b = bitmap ? RawBits(*bitmap) : Bytes{};
    AppendI32(b, x);
    AppendI32(b, y);
    pictures.push_back(b);
  }
  return pictures;
}

struct Format {
  const char* name;
  std::function<std::string(const TempDir&)> write;
};

std::string OlderPackage(const TempDir& dir) {
  PakFixture f;
  f.newerLayout = false;
  f.signature = "D3DM2";
  f.checkTextVersion = 0;
  f.password = kPakPassword;
  for (int i = 0; i < 6; ++i) {
    PakImage image;
    image.width = 4;
    image.height = int16_t(2 + i);
    image.x = int16_t(i);
    image.block = Bytes(size_t(4 * image.height), uint8_t(10 + i));
    f.images.push_back(image);
  }
  const std::string path = dir.File("older.Pak");
  WritePakFixture(path, f);
  return path;
}

const Format kFormats[] = {
    {"WIL", [](const TempDir& d) { return WriteTestLibrary(d, "lib", t_Wil, 8, SampleImages(6, 8)); }},
    {"WZL", [](const TempDir& d) { return WriteTestLibrary(d, "lib", t_Wzl, 16, SampleImages(6, 16)); }},
    {"PAK", [](const TempDir& d) { return WriteTestLibrary(d, "lib", t_Quilbrent, 8, SampleImages(6, 8)); }},
    {"PAK older layout", OlderPackage},
};

struct Operation {
  const char* name;
  bool packageOnly;
  // Whether a stopped operation puts the records back (an Add made before the
  // save stays in memory, unsaved).
  bool restoresRecords;
  std::function<void(TGameImages&)> run;
};

const Operation kOperations[] = {
    {"save after Add", false, false,
     [](TGameImages& lib) {
       lib.BeginUpdate(-1);
       TDIB picture(8, 4, lib.BitCount());
       picture.Fill(1);
       ASSERT_TRUE(lib.Add(picture, 1, 2, 0, nullptr));
       lib.EndUpdate();
     }},
    {"Delete", false, true, [](TGameImages& lib) { lib.Delete(1, 3); }},
    {"Fill", false, true, [](TGameImages& lib) { lib.Fill(2, 4); }},
    {"ChangePassword with backup", true, true,
     [](TGameImages& lib) { dynamic_cast<TQuilbrent&>(lib).ChangePassword("other", true); }},
};

TEST(Cancel, StoppedEditLeavesEveryFileAndTheRecordsAsTheyWere) {
  for (const Format& format : kFormats) {
    for (const Operation& op : kOperations) {
      const bool isPackage = std::string(format.name).starts_with("PAK");
      if (op.packageOnly && !isPackage) continue;
      // Stopping before the first image, half-way and after the last one.
      for (int64_t stopAfter : {int64_t(0), int64_t(2), kAtTheEnd}) {
        SCOPED_TRACE(std::string(format.name) + ", " + op.name + ", after " + std::to_string(stopAfter));
        TempDir dir;
        const std::string path = format.write(dir);
        if (op.packageOnly) WriteFile(path + ".bak", {1, 2, 3});  // an older backup stays
        for (const auto& entry : fs::directory_iterator(dir.Path()))
          fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        auto library = OpenTestLibrary(path);
        ASSERT_TRUE(library->Initialized());
        const auto before = FolderState(dir.Path());
        const auto pictures = Pictures(*library);

        TCancelAt cancel(stopAfter);
        library->SetProgress(&cancel);
        EXPECT_THROW(op.run(*library), ECancelled);
        EXPECT_EQ(cancel.begun, 1);
        EXPECT_EQ(cancel.ended, 1);
        EXPECT_GE(cancel.total, 0);
        EXPECT_FALSE(library->DenyReadWrite()) << "the update bracket was left";
        EXPECT_TRUE(FolderState(dir.Path()) == before) << "files changed";
        if (op.restoresRecords) {
          EXPECT_TRUE(Pictures(*library) == pictures) << "records changed";
        }

        // The library still works: the same edit without the delegate is written.
        library->SetProgress(nullptr);
        op.run(*library);
        EXPECT_FALSE(FolderState(dir.Path()) == before);
      }
    }
  }
}

TEST(Cancel, StoppedOpenLeavesTheLibraryNotInitialisedAndTheFilesAsTheyWere) {
  for (const Format& format : kFormats) {
    for (int64_t stopAfter : {0, 3}) {
      SCOPED_TRACE(std::string(format.name) + ", after " + std::to_string(stopAfter));
      TempDir dir;
      const std::string path = format.write(dir);
      const auto before = FolderState(dir.Path());
      TCancelAt cancel(stopAfter);
      auto library = CreateLibrary(DetectImageType(path), path);
      if (auto* pak = dynamic_cast<TQuilbrent*>(library.get())) {
        pak->InputPassWord(kPakPassword);
        ASSERT_TRUE(pak->CheckPassword());
      }
      library->SetProgress(&cancel);
      EXPECT_THROW(library->Initialize(), ECancelled);
      EXPECT_FALSE(library->Initialized());
      EXPECT_EQ(library->RecordCount(), 0);
      EXPECT_EQ(cancel.steps, stopAfter);
      EXPECT_EQ(cancel.begun, cancel.ended);
      EXPECT_TRUE(FolderState(dir.Path()) == before);
    }
  }
}

TEST(Cancel, OpenLibraryReportsEveryImageAndDetachesTheDelegate) {
  TempDir dir;
  const std::string path = WriteTestLibrary(dir, "lib", t_Wzl, 8, SampleImages(5, 8));
  TCancelAt never(1000);
  TOpenOptions options;
  options.progress = &never;
  auto library = OpenLibrary(path, options);
  ASSERT_TRUE(library && library->Initialized());
  EXPECT_EQ(never.total, 5);
  EXPECT_EQ(never.steps, 5);
  EXPECT_EQ(never.ended, 1);
  EXPECT_EQ(library->Progress(), nullptr);

  TCancelAt atOnce(0);
  options.progress = &atOnce;
  EXPECT_THROW(OpenLibrary(path, options), ECancelled);
}

}  // namespace
}  // namespace ombrelia::test
