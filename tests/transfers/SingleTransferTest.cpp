// Importing one picture, exporting one image and changing one offset.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/TestLibraries.h"
#include "formats/Quilbrent.h"
#include "pictures/BmpCodec.h"
#include "pictures/ImageFormat.h"
#include "pictures/PngCodec.h"
#include "support/Bytes.h"
#include "transfers/SingleTransfer.h"

namespace ombrelia {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

// A 24-bit BMP picture of w x h with a recognisable pattern.
std::string WritePicture(const TempDir& dir, const std::string& name, int w = 6, int h = 5) {
  TDIB p(w, h, 24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.SetPixel(x, y, uint32_t(0x102030 + x * 0x081000 + y * 0x08));
  const std::string path = dir.File(name);
  EXPECT_TRUE(SaveImageFile(path, p, ifAuto));
  return path;
}

// With three images: replacing image 1 keeps three images, inserting at 1 pushes the old image 1
// to 2, and appending puts the picture at 3 while the old image 1 stays where it was.
TEST(SingleImport, ReplaceInsertAppend) {
  const struct {
    TImportMode mode;
    int32_t index;
    int32_t count;     // images afterwards
    int32_t at;        // where the picture is
    int32_t oldMoved;  // where the old image `index` is afterwards (-1: gone)
  } cases[] = {
      {imReplace, 1, 3, 1, -1},
      {imInsert, 1, 4, 1, 2},
      {imAppend, 1, 4, 3, 1},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string path = test::WriteTestLibrary(dir, "a", t_Wil, 16, test::SampleImages(3, 16));
    auto library = test::OpenTestLibrary(path);
    int32_t ox = 0, oy = 0;
    // The old image is read before the import so its raw bits can be compared with what sits at
    // its new index afterwards.
    const auto old = library->Get(c.index, ox, oy);

    auto picture = LoadSinglePicture(WritePicture(dir, "p.bmp"), *library);
    ASSERT_TRUE(picture);
    // -7 and 9 become the stored offset, and the trailing 0 leaves the compression flag off.
    const TTransferResult r = ImportOnePicture(*library, *picture, c.index, c.mode, -7, 9, 0);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.message, "图片导入成功 ！！！");
    // shown is the requested index in every mode, even for append, where the picture lands at 3.
    EXPECT_EQ(r.shown, c.index);

    // What is on disk, read afresh.
    auto reread = test::OpenTestLibrary(path);
    ASSERT_EQ(reread->ImageCount(), c.count);
    int32_t x = 0, y = 0;
    const auto stored = reread->Get(c.at, x, y);
    EXPECT_EQ(stored->Width(), 6);
    // The picture was saved at 24 bits but is stored at the library's 16.
    EXPECT_EQ(stored->BitCount(), 16);  // brought to the library's depth
    EXPECT_EQ((TPoint{x, y}), (TPoint{-7, 9}));
    if (c.oldMoved >= 0) {
      EXPECT_EQ(test::RawBits(*reread->Get(c.oldMoved, x, y)), test::RawBits(*old));
    }
  }
}

// Index 2 in a library of two images is one past the last; replace and insert both refuse it.
TEST(SingleImport, ReplaceOrInsertPastTheLastImageFailsAndChangesNothing) {
  TempDir dir;
  const std::string path = test::WriteTestLibrary(dir, "a", t_Wil, 8, test::SampleImages(2, 8));
  const test::Bytes before = test::ReadFile(path);
  auto library = test::OpenTestLibrary(path);
  auto picture = LoadSinglePicture(WritePicture(dir, "p.bmp"), *library);
  ASSERT_TRUE(picture);
  for (TImportMode mode : {imReplace, imInsert}) {
    const TTransferResult r = ImportOnePicture(*library, *picture, 2, mode, 0, 0, 0);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "图片导入失败 ！！！");
    EXPECT_NE(r.error.find("image 2"), std::string::npos) << r.error;
  }
  EXPECT_EQ(library->ImageCount(), 2);
  EXPECT_FALSE(library->DenyReadWrite());  // the bracket was left
  EXPECT_EQ(test::ReadFile(path), before);
}

// The same 64 x 64 picture is appended twice after sample image 0, first with the flag set and
// then without it, so it becomes images 1 and 2.
TEST(SingleImport, CompressionFlagCompressesThePackageImage) {
  TempDir dir;
  const std::string path = test::WriteTestLibrary(dir, "a", t_Quilbrent, 16, test::SampleImages(1, 16));
  auto library = test::OpenTestLibrary(path);
  auto picture = LoadSinglePicture(WritePicture(dir, "p.bmp", 64, 64), *library);
  ASSERT_TRUE(picture);
  ASSERT_TRUE(ImportOnePicture(*library, *picture, 0, imAppend, 0, 0, 1).ok);
  ASSERT_TRUE(ImportOnePicture(*library, *picture, 0, imAppend, 0, 0, 0).ok);
  auto reread = test::OpenTestLibrary(path);
  auto* pak = dynamic_cast<TQuilbrent*>(reread.get());
  ASSERT_NE(pak, nullptr);
  auto compressedSize = [&](int i) {
    const auto header = pak->GetImageInfo(i);
    // Bytes 12 to 15 of the image header are read as a little-endian 32-bit size: above 0 for
    // image 1, which was imported with the flag, and 0 for image 2.
    return int32_t((*header)[12] | ((*header)[13] << 8) | ((*header)[14] << 16) | ((*header)[15] << 24));
  };
  EXPECT_GT(compressedSize(1), 0);
  EXPECT_EQ(compressedSize(2), 0);
}

TEST(SingleImport, PictureThatCannotBeReadStopsTheImport) {
  TempDir dir;
  const std::string path = test::WriteTestLibrary(dir, "a", t_Wzl, 16, test::SampleImages(1, 16));
  auto library = test::OpenTestLibrary(path);
  // Each bad file begins like its format but stops short, so only decoding can reject it.
  test::WriteFile(dir.File("bad.png"), {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0});
  test::WriteFile(dir.File("bad.bmp"), {'B', 'M', 1, 2, 3});
  test::WriteFile(dir.File("bad.tga"), {0, 0, 1});
  // missing.png is never written; in every case the error must name the file that could not be
  // read.
  for (const char* name : {"bad.png", "bad.bmp", "bad.tga", "missing.png"}) {
    std::string error;
    EXPECT_FALSE(LoadSinglePicture(dir.File(name), *library, &error)) << name;
    EXPECT_NE(error.find(name), std::string::npos) << error;
  }
}

TEST(SingleImport, PngWithAlphaKeepsItsPlaneInAPackage) {
  TempDir dir;
  const std::string path = test::WriteTestLibrary(dir, "a", t_Quilbrent, 16, {});
  auto library = test::OpenTestLibrary(path);
  TDIB rgba(6, 4, 32);
  // The fill colour carries alpha 0xC0 in its top byte, which the plane must keep at (0, 0).
  rgba.Fill(0xC0112233);
  // This pixel is red but fully transparent; after the import its colour bits read as 0.
  rgba.SetPixel(2, 1, 0x00FF0000);  // alpha 0: imported as 0
  std::vector<uint8_t> png;
  ASSERT_TRUE(EncodePng(rgba, png));
  test::WriteFile(dir.File("p.png"), png);
  auto picture = LoadSinglePicture(dir.File("p.png"), *library);
  ASSERT_TRUE(picture && picture->alpha);
  ASSERT_TRUE(ImportOnePicture(*library, *picture, 0, imAppend, 1, 2, 0).ok);
  int32_t x = 0, y = 0;
  auto g = test::OpenTestLibrary(path)->Get(0, x, y);
  const TPNGObject* alpha = AsAlphaGraphic(g.get());
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(alpha->Alpha(0, 0), 0xC0);
  EXPECT_EQ(alpha->Alpha(2, 1), 0);
  EXPECT_EQ(g->Pixel(2, 1) & 0xFFFFFF, 0u);
}

TEST(SingleExport, NameAndFormatFollowTheFileType) {
  TempDir dir;
  const std::string path = test::WriteTestLibrary(dir, "a", t_Wil, 8, test::SampleImages(13, 8));
  auto library = test::OpenTestLibrary(path);
  // File type 0 gives PNG, 1 gives BMP and 2 gives TGA; any other value, such as 7, gives BMP.
  EXPECT_EQ(ProposedExportName(12, 0), "00012.PNG");
  EXPECT_EQ(ProposedExportName(12, 1), "00012.BMP");
  EXPECT_EQ(ProposedExportName(12, 2), "00012.TGA");
  EXPECT_EQ(ProposedExportName(12, 7), "00012.BMP");

  const struct {
    TImageFormat format;
    const char* file;
    const char* message;
  } cases[] = {
      {ifPNG, "00012.PNG", "图片导出成功 ！！！"},
      {ifBMP, "00012.BMP", "图片导出成功！！！"},  // a bitmap as BMP: no blank before the marks
      {ifTGA, "00012.TGA", "图片导出成功 ！！！"},
  };
  for (const auto& c : cases) {
    // Image 12 is exported three times into the same folder; each format makes its own file name.
    const TTransferResult r = ExportOneImage(*library, 12, dir.Path(), c.format);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(fs::path(r.path), dir.Path() / c.file);
    TDIB read;
    ASSERT_TRUE(LoadImageFile(r.path, read, ifAuto));
    // An 8-bit image becomes a 24-bit TGA (read back at 32 bits).
    EXPECT_EQ(read.BitCount(), c.format == ifTGA ? 32 : 8);
  }
  // A single export writes no Placements folder.
  EXPECT_FALSE(fs::exists(dir.Path() / "Placements"));  // no offset file
}

TEST(SingleExport, NothingOrAFailure) {
  TempDir dir;
  const std::string path = test::WriteTestLibrary(dir, "a", t_Wil, 16, test::SampleImages(2, 16));
  auto library = test::OpenTestLibrary(path);
  // An image that does not exist: nothing, no message.
  const TTransferResult none = ExportOneImage(*library, 2, dir.Path(), ifPNG);
  EXPECT_FALSE(none.ok);
  EXPECT_EQ(none.message, "");
  // A folder that cannot hold files (under a regular file).
  const TTransferResult failed = ExportOneImage(*library, 1, dir.Path() / "a.wil" / "out", ifPNG);
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.message, "图片导出失败 ！！！");
  EXPECT_NE(failed.error.find("00001.PNG"), std::string::npos) << failed.error;
}

TEST(Offset, SetIsOnDiskAtOnce) {
  // For each format, a second open of the file must see the new offset while the first library is
  // still open.
  for (TImageType type : {t_Wil, t_Wis, t_Wzl, t_Quilbrent}) {
    TempDir dir;
    const std::string path = test::WriteTestLibrary(dir, "a", type, 8, test::SampleImages(4, 8));
    auto library = test::OpenTestLibrary(path);
    const TTransferResult r = SetImageOffset(*library, 3, {-10, 25});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.message, "图片坐标修改成功 ！！！");
    EXPECT_EQ(GetImageOffset(*test::OpenTestLibrary(path), 3), (TPoint{-10, 25})) << int(type);
    // Index 4 is past the last of four images, so no offset is returned.
    EXPECT_FALSE(GetImageOffset(*library, 4));
  }
}

TEST(Offset, RefusedChanges) {
  TempDir dir;
  std::vector<test::TestImage> images = test::SampleImages(2, 16);
  images[1].empty = true;
  const std::string path = test::WriteTestLibrary(dir, "a", t_Wzl, 16, images);
  auto library = test::OpenTestLibrary(path);
  // Beyond the last image: nothing at all.
  const TTransferResult beyond = SetImageOffset(*library, 2, {1, 1});
  EXPECT_FALSE(beyond.ok);
  EXPECT_EQ(beyond.message, "");
  // An empty slot has no offset; a value the formats cannot store.
  for (auto [index, offset] : {std::pair{1, TPoint{5, 5}}, std::pair{0, TPoint{40000, 0}}}) {
    const TTransferResult r = SetImageOffset(*library, index, offset);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "图片坐标修改失败 ！！！");
  }
  // Sample image 0 still has its offset (-7, 20): the refused value was not stored.
  EXPECT_EQ(library->GetPoint(0), (TPoint{-7, 20}));
  // A WIL blank image keeps a header, but it is read back at (0, 0).
  std::vector<test::TestImage> wilImages = test::SampleImages(1, 8);
  wilImages.push_back({});
  wilImages.back().empty = true;
  auto wil = test::OpenTestLibrary(test::WriteTestLibrary(dir, "b", t_Wil, 8, wilImages));
  // A WIL blank image is refused in the same way as the WZL empty slot.
  EXPECT_FALSE(SetImageOffset(*wil, 1, {3, 4}).ok);
}

}  // namespace
}  // namespace ombrelia
