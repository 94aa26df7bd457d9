// The batch export: every image written exactly once by several workers for
// every library format, the same files whatever the count of workers, the
// formats, failures and stopping.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <thread>

#include "support/TestLibraries.h"
#include "pictures/ImageFormat.h"
#include "support/Bytes.h"
#include "support/PngFileChecks.h"
#include "transfers/BatchExport.h"
#include "transfers/Placements.h"

namespace ombrelia {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

// Every picture of the export against the library image it comes from; a
// PNG file also passes the strict checks of the whole file.
void ExpectExported(TGameImages& library, const fs::path& folder, int32_t first, int32_t last,
                    TImageFormat format = ifAuto) {
  int pictures = 0;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file()) ++pictures;
  EXPECT_EQ(pictures, last - first + 1);
  for (int32_t i = first; i <= last; ++i) {
    int32_t x = 0, y = 0;
    const auto g = library.Get(i, x, y);
    ASSERT_NE(g, nullptr);
    const fs::path file =
        ExportPictureName(folder, i, format != ifAuto ? format : AsAlphaGraphic(g.get()) ? ifPNG : ifBMP);
    if (file.extension() == ".PNG") {
      EXPECT_EQ(test::PngFileProblem(file), "") << file;
    }
    TDIB read;
    ASSERT_TRUE(LoadImageFile(file, read, ifAuto)) << file;
    ASSERT_EQ(read.Width(), g->Width()) << file;
    ASSERT_EQ(read.Height(), g->Height()) << file;
    for (int py = 0; py < g->Height(); ++py)
      for (int px = 0; px < g->Width(); ++px) ASSERT_EQ(read.Color(px, py), g->Color(px, py)) << file;
    EXPECT_EQ(ReadOffsetFile(ExportOffsetName(folder, i)), (TPoint{x, y})) << i;
  }
}

TEST(BatchExport, EveryImageOnceForEveryFormat) {
  // WIL with four workers; the other formats with two, which is enough for
  // workers to read the library at the same time.
  const struct {
    TImageType type;
    int bits;
    int32_t first, last;
    int workers;
  } libraries[] = {{t_Wil, 16, 50, 649, 4}, {t_Wis, 8, 10, 169, 2}, {t_Wzl, 32, 10, 169, 2},
                   {t_Quilbrent, 24, 10, 169, 2}};
  for (const auto& l : libraries) {
    SCOPED_TRACE(int(l.type));
    TempDir dir;
    std::vector<test::TestImage> images = test::SampleImages(l.last + 5, l.bits);
    if (l.type == t_Wzl || l.type == t_Quilbrent) {
      images[12].empty = true;  // a blank picture with the offset (0, 0)
      for (size_t i = 0; i < images.size(); i += 7) images[i].alpha = [](int, int) { return uint8_t(200); };
    }
    auto library = test::OpenTestLibrary(test::WriteTestLibrary(dir, "lib", l.type, l.bits, images));
    ASSERT_EQ(library->ImageCount(), int32_t(images.size()));
    const fs::path out = dir.Path() / "out";
    TBatchExport batch(*library, out, ifAuto, l.workers);
    ASSERT_TRUE(batch.Start(l.first, l.last));
    const int64_t count = l.last - l.first + 1;
    EXPECT_EQ(batch.Total(), count);
    // Watched as the editor's timer does, while the workers run.
    for (int64_t seen = 0; batch.Running(); std::this_thread::yield()) {
      const int64_t handled = batch.Handled();
      EXPECT_GE(handled, seen);
      seen = handled;
    }
    const TTransferResult r = batch.Finish();
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.message, "图片导出成功 ！！！");
    EXPECT_EQ(r.done, count);
    EXPECT_EQ(batch.Handled(), count);
    EXPECT_FALSE(batch.Running());
    EXPECT_EQ(batch.WorkerCount(), l.workers);
    EXPECT_EQ(batch.HandledRange(), (TExportRange{l.first, l.last}));
    ExpectExported(*library, out, l.first, l.last);
  }
}

// PNG files of every depth and kind of library, with alpha planes, blank
// images and a single pixel among them.
TEST(BatchExport, PngFilesOfEveryKindOfLibrary) {
  const struct {
    TImageType type;
    int bits;
  } libraries[] = {{t_Wil, 8}, {t_Wil, 16}, {t_Wil, 24}, {t_Wil, 32}, {t_Wis, 8}, {t_Wzl, 16}, {t_Quilbrent, 32}};
  for (const auto& l : libraries) {
    SCOPED_TRACE(std::to_string(int(l.type)) + ", " + std::to_string(l.bits) + " bits");
    TempDir dir;
    std::vector<test::TestImage> images = test::SampleImages(12, l.bits);
    if (l.bits != 8) images[0].width = images[0].height = 1;  // 8-bit library pictures are 4 pixels wide or more
    if (l.type != t_Wis) images[5].empty = true;                 // in a WIL a 1 x 1 blank
    if (l.type == t_Wzl || l.type == t_Quilbrent)
      for (size_t i = 1; i < images.size(); i += 3) images[i].alpha = [](int x, int y) { return uint8_t(x * 40 + y); };
    auto library = test::OpenTestLibrary(test::WriteTestLibrary(dir, "lib", l.type, l.bits, images));
    const fs::path out = dir.Path() / "out";
    TBatchExport batch(*library, out, ifPNG, 2);
    ASSERT_TRUE(batch.Start(0, 11));
    ASSERT_TRUE(batch.Finish().ok);
    ExpectExported(*library, out, 0, 11, ifPNG);
  }
}

// Every file of a folder: its name within the folder and its bytes.
std::map<std::string, test::Bytes> FolderFiles(const fs::path& folder) {
  std::map<std::string, test::Bytes> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = test::ReadFile(entry.path().string());
  return files;
}

// The workers read and encode in any order, the files are written in the
// images' order: one worker and several give the same files, byte for byte,
// also when pictures of very different sizes are in flight together.
TEST(BatchExport, FilesAreTheSameWhateverTheWorkers) {
  TempDir dir;
  std::vector<test::TestImage> images = test::SampleImages(300, 32);
  for (size_t i = 0; i < images.size(); i += 37) images[i].width = images[i].height = 300;
  for (size_t i = 0; i < images.size(); i += 5) images[i].alpha = [](int x, int y) { return uint8_t(x + 3 * y); };
  images[7].empty = true;  // a blank picture
  auto library = test::OpenTestLibrary(test::WriteTestLibrary(dir, "lib", t_Wzl, 32, images));
  std::map<std::string, test::Bytes> single;
  for (int workers : {1, 4}) {
    const fs::path out = dir.Path() / ("out" + std::to_string(workers));
    const TTransferResult r = ExportImages(*library, out, ifAuto, 0, 299, nullptr, workers);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.done, 300);
    if (workers == 1) {
      single = FolderFiles(out);
      EXPECT_EQ(single.size(), 2u * 300);
    } else {
      EXPECT_TRUE(FolderFiles(out) == single);
    }
  }
}

TEST(BatchExport, RangeOutsideTheLibraryExportsNothing) {
  TempDir dir;
  auto library = test::OpenTestLibrary(test::WriteTestLibrary(dir, "lib", t_Wil, 8, test::SampleImages(10, 8)));
  for (auto [s, e] : {std::pair{5, 4}, std::pair{-1, 3}, std::pair{0, 10}}) {
    TBatchExport batch(*library, dir.Path() / "out", ifPNG);
    std::string error;
    EXPECT_FALSE(batch.Start(s, e, &error)) << s << ".." << e;
    EXPECT_NE(error.find("holds no image (the library has 10 images)"), std::string::npos) << error;
    EXPECT_FALSE(batch.Running());
  }
  EXPECT_FALSE(fs::exists(dir.Path() / "out"));
}

TEST(BatchExport, FolderThatCannotBeMade) {
  TempDir dir;
  const std::string path = test::WriteTestLibrary(dir, "lib", t_Wil, 8, test::SampleImages(3, 8));
  auto library = test::OpenTestLibrary(path);
  TBatchExport batch(*library, fs::path(path) / "out", ifPNG);
  std::string error;
  EXPECT_FALSE(batch.Start(0, 2, &error));
  EXPECT_NE(error.find("Placements"), std::string::npos) << error;
}

TEST(BatchExport, FailedWritesAreCountedAndReported) {
  TempDir dir;
  auto library = test::OpenTestLibrary(test::WriteTestLibrary(dir, "lib", t_Wil, 16, test::SampleImages(8, 16)));
  const fs::path out = dir.Path() / "out";
  fs::create_directories(out / "00003.PNG");  // a folder where a picture should go
  fs::create_directories(out / "Placements" / "00006.txt");
  TBatchExport batch(*library, out, ifPNG);
  ASSERT_TRUE(batch.Start(0, 7));
  const TTransferResult r = batch.Finish();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "图片导出失败 ！！！");
  EXPECT_EQ(r.done, 6);
  EXPECT_EQ(r.failed, 2);
  EXPECT_NE(r.error.find("0000"), std::string::npos) << r.error;
  EXPECT_TRUE(fs::is_regular_file(out / "00007.PNG"));
  EXPECT_FALSE(fs::exists(out / "00006.PNG"));  // its offset file failed first
}

TEST(BatchExport, StopEndsInOrder) {
  TempDir dir;
  auto library = test::OpenTestLibrary(test::WriteTestLibrary(dir, "lib", t_Wil, 8, test::SampleImages(400, 8)));
  const fs::path out = dir.Path() / "out";
  TBatchExport batch(*library, out, ifBMP, 3);
  ASSERT_TRUE(batch.Start(0, 399));
  batch.Stop();
  const TTransferResult r = batch.Finish();
  // However far the export came: what it handled is the first images, all
  // written, and nothing after them.
  const TExportRange handled = batch.HandledRange();
  EXPECT_EQ(handled.first, 0);
  EXPECT_EQ(r.done, handled.Count());
  EXPECT_EQ(r.ok, handled.Count() == 400);
  if (!r.ok) {
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.message, "");
  }
  for (int32_t i = 0; i < 400; ++i)
    EXPECT_EQ(fs::exists(ExportPictureName(out, i, ifBMP)), i <= handled.last) << i;
}

}  // namespace
}  // namespace ombrelia
