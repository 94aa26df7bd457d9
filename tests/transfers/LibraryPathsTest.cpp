// Libraries where Windows is strict: a path with Chinese characters, a path
// longer than the old limit of 260 characters, and a library that another
// handle holds open while it is replaced (the editor reading while the
// command line writes). The same holds on every system.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/KeptFiles.h"
#include "support/TestLibraries.h"
#include "transfers/DeleteImages.h"

namespace ombrelia {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

fs::path Utf8Path(const std::u8string& text) { return fs::path(text); }

TEST(LibraryPaths, ChineseAndLongPathsGoThroughOpenSaveAndUndo) {
  const struct {
    const char* what;
    fs::path folder;
  } cases[] = {
      {"Chinese", Utf8Path(u8"图库") / Utf8Path(u8"人物")},
      {"long", fs::path(std::string(100, 'a')) / std::string(100, 'b') / std::string(100, 'c')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (TImageType type : {t_Wil, t_Wzl, t_Quilbrent}) {
      SCOPED_TRACE(int(type));
      TempDir dir;
      fs::create_directories(dir.Path() / c.folder);
      const std::string name = (c.folder / Utf8Path(u8"战士")).string();
      const std::string path = test::WriteTestLibrary(dir, name, type, 16, test::SampleImages(10, 16));
      ASSERT_GT(path.size(), c.what == std::string("long") ? 260u : 0u);
      auto library = test::OpenTestLibrary(path);
      ASSERT_EQ(library->ImageCount(), 10);
      int32_t x = 0, y = 0;
      const auto five = test::RawBits(*library->Get(5, x, y));

      TEditKeeper keeper(fs::path(library->FileName()));
      const TTransferResult removed = DeleteImages(*library, 2, 4, dmRemove);
      ASSERT_TRUE(removed.ok) << removed.error;
      auto edit = keeper.Finish();
      ASSERT_TRUE(edit) << keeper.WhyNoUndo();
      EXPECT_EQ(test::OpenTestLibrary(path)->ImageCount(), 7);

      library.reset();
      edit->Restore();
      auto restored = test::OpenTestLibrary(path);
      ASSERT_EQ(restored->ImageCount(), 10);
      EXPECT_EQ(test::RawBits(*restored->Get(5, x, y)), five);
    }
  }
}

TEST(LibraryPaths, ALibraryOpenElsewhereIsReplacedAndStillReadsAsItWas) {
  for (TImageType type : {t_Wil, t_Wzl, t_Quilbrent}) {
    SCOPED_TRACE(int(type));
    TempDir dir;
    const std::string path = test::WriteTestLibrary(dir, "held", type, 8, test::SampleImages(6, 8));
    auto reader = test::OpenTestLibrary(path);
    auto writer = test::OpenTestLibrary(path);
    int32_t x = 0, y = 0;
    const auto last = test::RawBits(*writer->Get(5, x, y));

    const TTransferResult removed = DeleteImages(*writer, 0, 1, dmRemove);
    ASSERT_TRUE(removed.ok) << removed.error;
    EXPECT_EQ(test::OpenTestLibrary(path)->ImageCount(), 4);
    // The reader's open file is the old one, whole: its last image, read only
    // now, is there.
    ASSERT_EQ(reader->ImageCount(), 6);
    const auto image = reader->Get(5, x, y);
    ASSERT_TRUE(image);
    EXPECT_EQ(test::RawBits(*image), last);
  }
}

}  // namespace
}  // namespace ombrelia
