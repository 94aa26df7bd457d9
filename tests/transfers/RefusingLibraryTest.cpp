// Libraries that refuse edits (WIS, which has no writer, and a WIL whose
// index file is missing) make every editing command fail with its message,
// change no file and leave no bracket open.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "pictures/ImageFormat.h"
#include "support/Bytes.h"
#include "support/TestLibraries.h"
#include "transfers/BatchImport.h"
#include "transfers/DeleteImages.h"
#include "transfers/SingleTransfer.h"
#include "transfers/TrimImages.h"

namespace ombrelia {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

// Both refusing libraries go through every command in turn, and the error path and the closed
// bracket are checked after each command, so a failure points at the command that caused it.
TEST(RefusingLibrary, EveryEditFails) {
  TempDir dir;
  const std::string wis = test::WriteTestLibrary(dir, "w", t_Wis, 8, test::SampleImages(3, 8));
  const std::string wil = test::WriteTestLibrary(dir, "i", t_Wil, 8, test::SampleImages(3, 8));
  // With its index file gone, the WIL data file still opens but holds no images and refuses
  // writes, as the checks on Initialized and IsWritable below require.
  fs::remove(dir.Path() / "i.WIX");
  TDIB picture(8, 4, 24);
  picture.Fill(0x123456);
  // The single import command reads this picture, so saving it must succeed before any command
  // runs.
  ASSERT_TRUE(SaveImageFile(dir.File("p.bmp"), picture, ifAuto));

  const struct {
    const char* name;
    std::function<TTransferResult(TGameImages&)> run;
    const char* message;
  } commands[] = {
      {"import",
       [&](TGameImages& l) {
         auto p = LoadSinglePicture(dir.File("p.bmp"), l);
         return ImportOnePicture(l, *p, 0, imAppend, 0, 0, 0);
       },
       "图片导入失败 ！！！"},
      {"batch import",
       [&](TGameImages& l) {
         TBatchImportOptions o;
         // Batch import is pointed at the whole temporary folder, which holds p.bmp next to the
         // library files.
         o.folder = dir.Path().string();
         return BatchImport(l, o);
       },
       "图片导入失败 ！！！"},
      {"delete", [](TGameImages& l) { return DeleteImages(l, 0, 1, dmRemove); }, "图片删除失败 ！！！"},
      {"blank", [](TGameImages& l) { return DeleteImages(l, 0, 1, dmBlank); }, "图片删除失败 ！！！"},
      {"trim", [](TGameImages& l) { return TrimImage(l, 0); }, "优化失败 ！！！"},
      {"trim all", [](TGameImages& l) { return TrimAllImages(l); }, "优化失败 ！！！"},
  };
  for (const std::string& path : {wis, wil}) {
    // The raw bytes are taken before the library is opened, so the last comparison shows that no
    // command wrote anything to the file.
    const test::Bytes before = test::ReadFile(path);
    auto library = test::OpenTestLibrary(path);
    ASSERT_TRUE(library->Initialized());
    const int32_t images = library->ImageCount();  // none for the WIL: its index is gone
    ASSERT_FALSE(library->IsWritable());
    for (const auto& command : commands) {
      const TTransferResult r = command.run(*library);
      EXPECT_FALSE(r.ok) << path << " " << command.name;
      EXPECT_EQ(r.message, command.message) << path << " " << command.name;
      // The error must name the library's own path, so each refusal points at the file it
      // concerns.
      EXPECT_NE(r.error.find(path), std::string::npos) << r.error;
      // DenyReadWrite must be false again after each failed command: the bracket a command opens
      // is closed even when it refuses.
      EXPECT_FALSE(library->DenyReadWrite()) << command.name;
    }
    EXPECT_EQ(library->ImageCount(), images);
    EXPECT_EQ(test::ReadFile(path), before);
  }
}

}  // namespace
}  // namespace ombrelia
