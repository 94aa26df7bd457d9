// A library open in one program while another changes its files: every edit
// of the first checks that its files are still the ones it opened, and
// refuses, naming the file, instead of saving over the other program's
// change. Its own saves and offsets never count as such a change.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/TempDir.h"
#include "support/TestLibraries.h"
#include "transfers/TrimImages.h"

namespace ombrelia {
namespace {

namespace fs = std::filesystem;
using test::OpenTestLibrary;
using test::SampleImages;
using test::TempDir;

struct Kind {
  TImageType type;
  int bitCount;
};

class ChangedOnDisk : public ::testing::TestWithParam<Kind> {};

TEST_P(ChangedOnDisk, AnEditNeverSavesOverAChangeItDidNotSee) {
  TempDir dir;
  const std::string path = test::WriteTestLibrary(dir, "Hum", GetParam().type, GetParam().bitCount, SampleImages(8, GetParam().bitCount));
  auto editor = OpenTestLibrary(path);
  ASSERT_TRUE(editor->Initialized());

  // The library's own edits, a save and an offset written in place.
  ASSERT_TRUE(editor->Delete(0, 0));
  editor->SetPoint(0, {3, 4});
  EXPECT_EQ(editor->ChangedOnDisk(), "");
  ASSERT_TRUE(editor->Delete(0, 0));
  EXPECT_EQ(editor->ImageCount(), 6);

  // Another program deletes two images.
  ASSERT_TRUE(OpenTestLibrary(path)->Delete(1, 2));
  EXPECT_EQ(editor->ChangedOnDisk(), path);
  EXPECT_THROW(editor->Delete(0, 0), EChangedOnDisk);
  EXPECT_THROW(editor->SetPoint(0, {1, 1}), EChangedOnDisk);
  try {
    editor->BeginUpdate(-1);
    ADD_FAILURE() << "an edit began";
  } catch (const EChangedOnDisk& e) {
    EXPECT_NE(std::string(e.what()).find("\"" + path + "\" was changed by another program"), std::string::npos)
        << e.what();
  }
  const TTransferResult trim = TrimAllImages(*editor, nullptr);
  EXPECT_FALSE(trim.ok);
  EXPECT_NE(trim.error.find("was changed by another program"), std::string::npos) << trim.error;
  EXPECT_EQ(editor->ImageCount(), 6);  // what it read stays in memory, unsaved

  // The other program's change stands; opened again, the library edits.
  EXPECT_EQ(OpenTestLibrary(path)->ImageCount(), 4);
  editor = OpenTestLibrary(path);
  EXPECT_TRUE(editor->Delete(0, 0));
  EXPECT_EQ(OpenTestLibrary(path)->ImageCount(), 3);
}

// An offset another program writes into the file in place (same size, same
// file) counts as well.
TEST_P(ChangedOnDisk, AChangeWrittenInPlaceCounts) {
  TempDir dir;
  const std::string path = test::WriteTestLibrary(dir, "Hum", GetParam().type, GetParam().bitCount, SampleImages(3, GetParam().bitCount));
  auto editor = OpenTestLibrary(path);
  const auto before = fs::last_write_time(path);
  OpenTestLibrary(path)->SetPoint(1, {-7, 9});
  fs::last_write_time(path, before + std::chrono::milliseconds(5));  // however coarse the clock
  EXPECT_EQ(editor->ChangedOnDisk(), path);
  EXPECT_THROW(editor->Delete(2, 2), EChangedOnDisk);
  EXPECT_EQ(OpenTestLibrary(path)->GetPoint(1), TPoint({-7, 9}));
}

INSTANTIATE_TEST_SUITE_P(EachWritableFormat, ChangedOnDisk,
                         ::testing::Values(Kind{t_Wil, 8}, Kind{t_Wzl, 16}, Kind{t_Quilbrent, 8}),
                         [](const auto& info) { return std::string(info.param.type == t_Wil   ? "Wil"
                                                                   : info.param.type == t_Wzl ? "Wzl"
                                                                                              : "Package"); });

}  // namespace
}  // namespace ombrelia
