// Cancelling every long command half-way through its delegate: it stops at
// the next image, reports a cancelled result and leaves every file that
// existed before byte for byte as it was. What it may leave besides: the
// pictures an export wrote whole, the files a folder conversion finished.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "formats/Quilbrent.h"
#include "pictures/ImageFormat.h"
#include "support/Bytes.h"
#include "support/TestLibraries.h"
#include "transfers/BatchExport.h"
#include "transfers/BatchImport.h"
#include "transfers/ConvertFolder.h"
#include "transfers/DeleteImages.h"
#include "transfers/PasswordChange.h"
#include "transfers/TrimImages.h"

namespace ombrelia {
namespace {

using test::TempDir;
namespace fs = std::filesystem;
using Snapshot = std::map<std::string, test::Bytes>;

// Every file below dir with its bytes, by path relative to dir.
Snapshot TakeSnapshot(const TempDir& dir) {
  Snapshot files;
  for (const auto& entry : fs::recursive_directory_iterator(dir.Path()))
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), dir.Path()).string()] = test::ReadFile(entry.path().string());
  return files;
}

// Cancels once the command has reported `after` steps (of any file).
class TCancelAfter : public IConvertProgress {
public:
  explicit TCancelAfter(int64_t after) : m_nAfter(after) {}
  void Step(int64_t, int64_t) override { ++m_nSteps; }
  bool Cancelled() override { return m_nSteps >= m_nAfter; }
  int64_t Steps() const { return m_nSteps; }

private:
  int64_t m_nAfter;
  int64_t m_nSteps = 0;
};

// A picture of 4 x 3 pixels of one shade.
void WritePicture(const fs::path& path, uint32_t shade) {
  TDIB p(4, 3, 24);
  p.Fill(shade);
  ASSERT_TRUE(SaveImageFile(path, p, ifBMP));
}

struct CancelCase {
  const char* name;
  // Makes the files of the command in dir.
  std::function<void(const TempDir& dir)> setup;
  // Runs the command, cancelling after a few images.
  std::function<TTransferResult(const TempDir& dir, IConvertProgress& progress)> run;
  // Whether a file that did not exist before may exist after the cancel.
  std::function<bool(const std::string& file)> mayBeNew = [](const std::string&) { return false; };
  // The steps after which the cancel comes.
  int64_t after = 6;
};

std::unique_ptr<TGameImages> Open(const TempDir& dir, const char* file) { return test::OpenTestLibrary(dir.File(file)); }

const std::vector<CancelCase>& Cases() {
  static const std::vector<CancelCase> cases = {
      {"batch import into a package",
       [](const TempDir& dir) {
         test::WriteTestLibrary(dir, "a", t_Quilbrent, 8, test::SampleImages(3, 8));
         fs::create_directory(dir.Path() / "in");
         for (int i = 0; i < 8; ++i) WritePicture(dir.Path() / "in" / ("p" + std::to_string(i) + ".bmp"), 0x102030u + i);
       },
       [](const TempDir& dir, IConvertProgress& progress) {
         auto library = Open(dir, "a.Pak");
         TBatchImportOptions o;
         o.folder = dir.File("in");
         return BatchImport(*library, o, &progress);
       }},
      {"delete from a WZL library",
       [](const TempDir& dir) { test::WriteTestLibrary(dir, "a", t_Wzl, 16, test::SampleImages(8, 16)); },
       [](const TempDir& dir, IConvertProgress& progress) {
         auto library = Open(dir, "a.wzl");
         const TTransferResult r = DeleteImages(*library, 1, 6, dmRemove, 3, &progress);
         // The library in memory is as on disk, the selection where it was.
         EXPECT_EQ(library->RecordCount(), 8);
         EXPECT_FALSE(r.selection.has_value());
         EXPECT_EQ(r.shown, 3);
         return r;
       }},
      {"blank in a WIL library",
       [](const TempDir& dir) { test::WriteTestLibrary(dir, "a", t_Wil, 8, test::SampleImages(8, 8)); },
       [](const TempDir& dir, IConvertProgress& progress) {
         auto library = Open(dir, "a.wil");
         return DeleteImages(*library, 0, 7, dmBlank, -1, &progress);
       }},
      {"trim all of a WIL library",
       [](const TempDir& dir) { test::WriteTestLibrary(dir, "a", t_Wil, 16, test::SampleImages(8, 16)); },
       [](const TempDir& dir, IConvertProgress& progress) {
         auto library = Open(dir, "a.wil");
         return TrimAllImages(*library, &progress);
       }},
      {"password change of a package with its backup",
       [](const TempDir& dir) { test::WriteTestLibrary(dir, "a", t_Quilbrent, 8, test::SampleImages(12, 8)); },
       [](const TempDir& dir, IConvertProgress& progress) {
         auto library = Open(dir, "a.Pak");
         TPasswordChange change;
         change.newPassword = "fresh";
         return TTransferResult(ChangePackagePassword(dynamic_cast<TQuilbrent&>(*library), change, nullptr, &progress));
       }},
      {"conversion of a WIL file into a package",
       [](const TempDir& dir) { test::WriteTestLibrary(dir, "a", t_Wil, 8, test::SampleImages(8, 8)); },
       [](const TempDir& dir, IConvertProgress& progress) {
         TConvertOptions o;
         o.kind = ckWilToPak;
         return ConvertLibraryFile(dir.File("a.wil"), dir.File("a.Pak"), o, &progress);
       }},
      {"conversion of a folder of WZL files",
       [](const TempDir& dir) {
         fs::create_directory(dir.Path() / "src");
         fs::create_directory(dir.Path() / "out");
         for (const char* name : {"src/a", "src/b", "src/c"})
           test::WriteTestLibrary(dir, name, t_Wzl, 8, test::SampleImages(4, 8));
       },
       [](const TempDir& dir, IConvertProgress& progress) {
         TConvertOptions o;
         o.kind = ckWzlToPak;
         o.compression = Compression::Zlib;
         return ConvertFolder(dir.File("src"), dir.File("out"), o, &progress);
       },
       // The first file is finished before the cancel comes in the second.
       [](const std::string& file) { return fs::path(file) == fs::path("out/a.Pak"); }},
      {"batch export of a WIL library",
       [](const TempDir& dir) { test::WriteTestLibrary(dir, "a", t_Wil, 8, test::SampleImages(20000, 8)); },
       [](const TempDir& dir, IConvertProgress& progress) {
         auto library = Open(dir, "a.wil");
         return ExportImages(*library, dir.File("out"), ifBMP, 0, library->ImageCount() - 1, &progress);
       },
       [](const std::string& file) { return *fs::path(file).begin() == "out"; },
       // At the first look at the workers: far from the end of 20000 images.
       1},
  };
  return cases;
}

TEST(Cancel, EveryLongCommandStopsAndLeavesTheFilesAsTheyWere) {
  for (const CancelCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.setup(dir);
    const Snapshot before = TakeSnapshot(dir);
    TCancelAfter progress(c.after);
    const TTransferResult r = c.run(dir, progress);
    EXPECT_TRUE(r.cancelled) << r.error;
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.empty()) << r.message;
    EXPECT_GE(progress.Steps(), c.after);
    const Snapshot after = TakeSnapshot(dir);
    for (const auto& [file, bytes] : before) {
      ASSERT_TRUE(after.count(file)) << file << " is gone";
      EXPECT_TRUE(after.at(file) == bytes) << file << " changed";
    }
    for (const auto& [file, bytes] : after) {
      if (!before.count(file)) {
        EXPECT_TRUE(c.mayBeNew(file)) << file << " was written";
      }
    }
  }
}

// What a cancel leaves besides: a finished file of a folder conversion opens
// whole, and every picture an export wrote reads whole, with its offset file.
TEST(Cancel, WhatIsWrittenBeforeTheCancelIsWhole) {
  TempDir dir;
  fs::create_directory(dir.Path() / "src");
  fs::create_directory(dir.Path() / "out");
  for (const char* name : {"src/a", "src/b"}) test::WriteTestLibrary(dir, name, t_Wzl, 8, test::SampleImages(4, 8));
  TConvertOptions o;
  o.kind = ckWzlToPak;
  o.password = test::kPakPassword;
  TCancelAfter afterFirstFile(6);
  const TTransferResult folder = ConvertFolder(dir.File("src"), dir.File("out"), o, &afterFirstFile);
  EXPECT_TRUE(folder.cancelled);
  EXPECT_EQ(folder.done, 1);
  EXPECT_EQ(test::OpenTestLibrary(dir.File("out/a.Pak"))->RecordCount(), 4);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.File("out")), {}), 1);

  const std::string lib = test::WriteTestLibrary(dir, "e", t_Wil, 8, test::SampleImages(20000, 8));
  auto library = test::OpenTestLibrary(lib);
  TCancelAfter early(1);
  const TTransferResult r = ExportImages(*library, dir.File("pictures"), ifBMP, 0, 19999, &early);
  ASSERT_TRUE(r.cancelled);
  EXPECT_LT(r.done, 20000);
  int pictures = 0;
  for (const auto& entry : fs::directory_iterator(dir.File("pictures"))) {
    if (!entry.is_regular_file()) continue;
    ++pictures;
    const int index = std::stoi(entry.path().stem().string());
    TDIB picture;
    ASSERT_TRUE(LoadImageFile(entry.path(), picture, ifBMP)) << entry.path();
    int32_t x = 0, y = 0;
    EXPECT_EQ(picture.Width(), library->Get(index, x, y)->Width()) << entry.path();
    EXPECT_TRUE(fs::exists(dir.Path() / "pictures" / "Placements" / (entry.path().stem().string() + ".txt")));
  }
  EXPECT_EQ(pictures, r.done);
}

}  // namespace
}  // namespace ombrelia
