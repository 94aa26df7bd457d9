// Importing a folder of pictures: the listing and its order, the count rule,
// offsets from files or one for all, blank images and the three modes.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/TestLibraries.h"
#include "pictures/ImageFormat.h"
#include "support/Bytes.h"
#include "transfers/BatchImport.h"
#include "transfers/Placements.h"

namespace ombrelia {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

// A picture of width w (height 3) whose every pixel is shade.
void WritePicture(const fs::path& path, int w, uint32_t shade) {
  TDIB p(w, 3, 24);
  p.Fill(shade);
  ASSERT_TRUE(SaveImageFile(path, p, ifAuto));
}

// Only files with picture extensions are listed, and extension case is ignored (a.TGA counts).
// Names sort by character code, so "A.bmp" comes before "a.TGA". The folder e.png, c.txt and d are
// left out.
TEST(BatchImport, ListsPicturesInCharacterCodeOrder) {
  TempDir dir;
  for (const char* name : {"b.png", "A.bmp", "a.TGA", "c.txt", "d"}) test::WriteFile(dir.File(name), {1});
  fs::create_directory(dir.Path() / "e.png");
  const auto files = ListPictureFiles(dir.Path().string());
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0].filename(), "A.bmp");
  EXPECT_EQ(files[1].filename(), "a.TGA");
  EXPECT_EQ(files[2].filename(), "b.png");
  // A missing folder and an empty path both list nothing instead of failing.
  EXPECT_TRUE(ListPictureFiles(dir.File("missing")).empty());
  EXPECT_TRUE(ListPictureFiles("").empty());
}

TEST(BatchImport, CountRule) {
  const struct {
    TBatchContent content;
    TBatchMode mode;
    int32_t first, last, images, pictures;
    TBatchMode plannedMode;
    int32_t start, count;
  } cases[] = {
      {bcPictures, bmAppend, 4, 9, 10, 3, bmAppend, 0, 3},
      {bcBlank, bmAppend, 3, 0, 10, 0, bmAppend, 0, 3},        // "添加张数:" is the first field
      {bcPictures, bmInsert, 2, 0, 10, 3, bmInsert, 2, 3},
      {bcPictures, bmInsert, 50, 0, 10, 3, bmInsert, 9, 3},    // past the end: before the last image
      {bcPictures, bmInsert, 0, 0, 0, 3, bmAppend, 0, 3},      // an empty library: appended
      {bcBlank, bmInsert, 2, 4, 10, 0, bmInsert, 2, 4},        // "添加张数:" is the second field
      {bcPictures, bmOverwrite, 5, 9, 10, 3, bmOverwrite, 5, 3},
      {bcPictures, bmOverwrite, 9, 5, 10, 3, bmOverwrite, 5, 3},  // swapped
      {bcPictures, bmOverwrite, 5, 50, 10, 30, bmOverwrite, 5, 5},
      {bcPictures, bmOverwrite, -3, 2, 10, 5, bmOverwrite, 0, 0},
      {bcBlank, bmOverwrite, 8, 20, 10, 0, bmOverwrite, 8, 2},
      {bcOffsets, bmOverwrite, 0, 9, 10, 5, bmOverwrite, 0, 0},
      {bcPictures, bmOverwrite, 0, 9, 0, 5, bmOverwrite, 0, 0},
  };
  for (const auto& c : cases) {
    TBatchImportOptions o;
    o.content = c.content;
    o.mode = c.mode;
    o.first = c.first;
    o.last = c.last;
    const TBatchImportPlan plan = PlanBatchImport(o, c.images, c.pictures);
    const std::string what = std::to_string(c.first) + ".." + std::to_string(c.last) + " mode " +
                             std::to_string(int(c.mode)) + " content " + std::to_string(int(c.content));
    EXPECT_EQ(plan.mode, c.plannedMode) << what;
    EXPECT_EQ(plan.count, c.count) << what;
    // Start is only compared when something is planned and the mode is not append, because an
    // append always goes after the last image.
    if (c.count > 0 && plan.mode != bmAppend) {
      EXPECT_EQ(plan.start, c.start) << what;
    }
  }
}

// Overwrite 5 to 9 with three pictures: images 5, 6 and 7 take the pictures
// and the offsets of their files (a missing file gives 0, 0); 8 and 9 stay.
TEST(BatchImport, OverwriteWithOffsetFiles) {
  TempDir dir;
  const std::string path = test::WriteTestLibrary(dir, "lib", t_Wil, 16, test::SampleImages(10, 16));
  const fs::path in = dir.Path() / "in";
  fs::create_directories(in / "Placements");
  // The file numbers do not choose the target. Files fill 5, 6 and 7 in listing order, which the
  // widths 8, 12 and 16 reveal.
  WritePicture(in / "00012.png", 8, 0x112233);
  WritePicture(in / "00013.bmp", 12, 0x445566);
  WritePicture(in / "00014.tga", 16, 0x778899);
  WriteOffsetFile(in / "Placements" / "00012.txt", {-3, 40});
  WriteOffsetFile(in / "Placements" / "00014.txt", {7, -8});
  auto library = test::OpenTestLibrary(path);
  int32_t x = 0, y = 0;
  // Image 8 is read before the import so its raw bits can prove later that the import left it
  // untouched.
  const auto eight = library->Get(8, x, y);

  TBatchImportOptions o;
  o.mode = bmOverwrite;
  o.folder = in.string();
  o.first = 5;
  o.last = 9;
  // Records the total passed to Begin and the last done passed to Step. Both must equal the 3
  // pictures.
  struct : ITransferProgress {
    int64_t begun = -1, last = 0;
    void Begin(int64_t total) override { begun = total; }
    void Step(int64_t done, int64_t) override { last = done; }
  } progress;
  const TTransferResult r = BatchImport(*library, o, &progress);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.message, "图片导入成功 ！！！");
  EXPECT_EQ(r.done, 3);
  EXPECT_EQ(progress.begun, 3);
  EXPECT_EQ(progress.last, 3);

  // The library is reopened from disk so the checks see what was written, not what is in memory.
  auto reread = test::OpenTestLibrary(path);
  ASSERT_EQ(reread->ImageCount(), 10);
  const struct {
    int index, width;
    TPoint offset;
  } expected[] = {{5, 8, {-3, 40}}, {6, 12, {0, 0}}, {7, 16, {7, -8}}};
  for (const auto& e : expected) {
    const auto g = reread->Get(e.index, x, y);
    EXPECT_EQ(g->Width(), e.width) << e.index;
    EXPECT_EQ(reread->GetPoint(e.index), e.offset) << e.index;
  }
  EXPECT_EQ(test::RawBits(*reread->Get(8, x, y)), test::RawBits(*eight));
}

TEST(BatchImport, SameOffsetInsertAndUnreadablePictures) {
  TempDir dir;
  const std::string path = test::WriteTestLibrary(dir, "lib", t_Wzl, 24, test::SampleImages(3, 24));
  const fs::path in = dir.Path() / "in";
  fs::create_directories(in / "Placements");
  WritePicture(in / "a.bmp", 8, 0x010203);
  test::WriteFile((in / "b.png").string(), {1, 2, 3});  // not a picture: a blank image
  WriteOffsetFile(in / "Placements" / "a.txt", {99, 99});  // not used: one offset for all
  auto library = test::OpenTestLibrary(path);

  TBatchImportOptions o;
  o.mode = bmInsert;
  o.folder = in.string();
  o.first = 1;
  // With offsets from files off, the offset file for a.bmp is ignored. The spaced text " 12,-4 "
  // must still parse as (12, -4).
  o.offsetsFromFiles = false;
  o.sameOffset = " 12,-4 ";
  const TTransferResult r = BatchImport(*library, o);
  ASSERT_TRUE(r.ok) << r.error;
  auto reread = test::OpenTestLibrary(path);
  // Two pictures inserted at 1 into 3 images gives 5.
  ASSERT_EQ(reread->ImageCount(), 5);
  int32_t x = 0, y = 0;
  EXPECT_EQ(reread->Get(1, x, y)->Width(), 8);
  EXPECT_EQ((TPoint{x, y}), (TPoint{12, -4}));
  EXPECT_EQ(reread->Get(2, x, y)->Width(), 1);  // the unreadable picture
  // Image 1 moved to index 3 with its offset unchanged.
  EXPECT_EQ(reread->GetPoint(3), (TPoint{-4, 15}));  // the old image 1 moved on by two
}

// Blank images take no offset: every format reads them back at (0, 0).
TEST(BatchImport, BlankImagesAppended) {
  TempDir dir;
  const std::string path = test::WriteTestLibrary(dir, "lib", t_Wil, 8, test::SampleImages(2, 8));
  auto library = test::OpenTestLibrary(path);
  TBatchImportOptions o;
  o.content = bcBlank;
  o.mode = bmAppend;
  // For blank content, first is the count of blanks, so 2 + 3 = 5 images. The same offset is given
  // but not applied.
  o.first = 3;
  o.offsetsFromFiles = false;
  o.sameOffset = "12,-4";
  ASSERT_TRUE(BatchImport(*library, o).ok);
  auto reread = test::OpenTestLibrary(path);
  ASSERT_EQ(reread->ImageCount(), 5);
  for (int i = 2; i < 5; ++i) {
    int32_t x = 0, y = 0;
    const auto g = reread->Get(i, x, y);
    EXPECT_EQ(g->Width(), 1);
    EXPECT_EQ(g->Pixel(0, 0), 0u);
  }
}

// An existing folder without pictures is an import of nothing, a success
// that writes nothing; a folder that does not exist is a failure naming it.
TEST(BatchImport, EmptyFolderImportsNothingAndAMissingFolderFails) {
  TempDir dir;
  const std::string path = test::WriteTestLibrary(dir, "lib", t_Wil, 8, test::SampleImages(2, 8));
  const test::Bytes before = test::ReadFile(path);
  auto library = test::OpenTestLibrary(path);
  TBatchImportOptions o;
  // The folder exists but has no pictures.
  o.folder = dir.File("empty");
  fs::create_directories(o.folder);
  const TTransferResult empty = BatchImport(*library, o);
  EXPECT_TRUE(empty.ok);
  EXPECT_EQ(empty.message, "图片导入成功 ！！！");
  EXPECT_EQ(empty.done, 0);

  o.folder = dir.File("missing");
  const TTransferResult missing = BatchImport(*library, o);
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.message, "图片导入失败 ！！！");
  // The error is the folder path followed by the exact text shown.
  EXPECT_EQ(missing.error, o.folder + ": the folder does not exist");
  // Neither call changed the library file.
  EXPECT_EQ(test::ReadFile(path), before);
  // Blank images need no folder.
  o.content = bcBlank;
  o.first = 1;
  EXPECT_TRUE(BatchImport(*library, o).ok);
}

TEST(BatchImport, FailedWriteIsAFailure) {
  TempDir dir;
  const std::string path = test::WriteTestLibrary(dir, "lib", t_Wil, 24, test::SampleImages(2, 24));
  const test::Bytes before = test::ReadFile(path);
  const fs::path in = dir.Path() / "in";
  fs::create_directories(in);
  WritePicture(in / "a.bmp", 200, 0x123456);
  auto library = test::OpenTestLibrary(path);
  TBatchImportOptions o;
  o.folder = in.string();
  TTransferResult r;
  // The 200-pixel picture makes the library larger than the limit given to WithFileSizeLimit, so
  // writing it fails.
  test::WithFileSizeLimit(2048, [&] { r = BatchImport(*library, o); });
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "图片导入失败 ！！！");
  // The result is reported as unsaved and the error names the library path. The file keeps its old
  // bytes, and the library is not left with DenyReadWrite set.
  EXPECT_TRUE(r.unsaved);
  EXPECT_NE(r.error.find(path), std::string::npos) << r.error;
  EXPECT_EQ(test::ReadFile(path), before);
  EXPECT_FALSE(library->DenyReadWrite());
}

}  // namespace
}  // namespace ombrelia
