// The files an edit replaces are kept under a hidden second name and put back
// together; an edit that writes a file in place, adds or removes one has no
// undo. (Steps of many edits: EditHistoryTest; the undo of each format's
// edits in the window: app/UndoTest.)
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "core/FileStream.h"
#include "core/KeptFiles.h"
#include "core/ReplaceTogether.h"
#include "support/Bytes.h"
#include "support/TempDir.h"

namespace ombrelia {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::TempDir;

// The helpers turn text into bytes and back unchanged, so Text of a file made by Write gives back
// the same string, with no terminator stored.
void Write(const fs::path& path, const std::string& text) { test::WriteFile(path.string(), Bytes(text.begin(), text.end())); }

std::string Text(const fs::path& path) {
  const Bytes bytes = test::ReadFile(path.string());
  return std::string(bytes.begin(), bytes.end());
}

// Only the entries directly in the folder are listed, hidden dot-names included; a set makes the
// comparisons below independent of listing order.
std::set<std::string> Listing(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

// A save of the library's two files as the formats do it: new files under
// temporary names, put in place together.
void SaveBoth(const fs::path& data, const fs::path& index, const std::string& text) {
  // Each save writes the same text into both files, so after it Hum.wil and Hum.WIX always match
  // and a restore can be checked against "old data" and "old index".
  TReplacementFile newData(data), newIndex(index);
  newData.Stream().WriteAt(0, text.data(), text.size());
  newIndex.Stream().WriteAt(0, text.data(), text.size());
  CommitTogether(newData, newIndex);
}

class KeptFiles : public ::testing::Test {
protected:
  // Other.wil is a second library in the same folder; tests use it to show that a library's kept
  // files are never made or removed for another.
  void SetUp() override {
    Write(data, "old data");
    Write(index, "old index");
    Write(dir.Path() / "Other.wil", "another library");
  }
  TempDir dir;
  // These are declared after dir, so dir is constructed first and its Path() is ready when they
  // are formed.
  fs::path data = dir.Path() / "Hum.wil", index = dir.Path() / "Hum.WIX";
};

TEST_F(KeptFiles, AnEditOfTwoSavesComesBackAsItWasBeforeTheFirst) {
  // The keeper is made before the saves and finished after them; what it keeps is the state when
  // it was made, so after two saves the restore gives "old data", not "first save".
  TEditKeeper keeper(data);
  SaveBoth(data, index, "first save");
  SaveBoth(data, index, "second save");
  // Finish gives a null pointer when the edit has no undo; WhyNoUndo then holds the reason, which
  // the assertion prints.
  auto edit = keeper.Finish();
  ASSERT_TRUE(edit) << keeper.WhyNoUndo();
  // Two saves still leave only one kept file per replaced file, under a dot-name with the
  // ombrelia-undo suffix; Other.wil gets none.
  EXPECT_EQ(Listing(dir.Path()), (std::set<std::string>{"Hum.wil", "Hum.WIX", "Other.wil", ".Hum.wil.ombrelia-undo",
                                                        ".Hum.WIX.ombrelia-undo"}));
  EXPECT_EQ(Text(data), "second save");

  // Restoring puts the kept files back under their own names and removes the hidden ones, after
  // which the edit holds no files.
  edit->Restore();
  EXPECT_EQ(Text(data), "old data");
  EXPECT_EQ(Text(index), "old index");
  EXPECT_EQ(Listing(dir.Path()), (std::set<std::string>{"Hum.wil", "Hum.WIX", "Other.wil"}));
  EXPECT_TRUE(edit->Files().empty());
}

TEST_F(KeptFiles, ASingleFileReplacedThroughALinkIsKeptBesideTheFileItself) {
  TempDir other;
  const fs::path link = other.Path() / "Hum.wil";
  // Where the link cannot be made the test is skipped, not failed.
  if (!test::MakeSymlink(data, link)) GTEST_SKIP() << "this system makes no symbolic links for us";
  // The keeper is given the link, yet below the kept file is looked for in dir, the folder of the
  // file linked to, not in other.
  TEditKeeper keeper(link);
  {
    TReplacementFile file(link);
    file.Stream().WriteAt(0, "new", 3);
    file.Commit();
  }
  auto edit = keeper.Finish();
  ASSERT_TRUE(edit) << keeper.WhyNoUndo();
  EXPECT_TRUE(fs::exists(dir.Path() / ".Hum.wil.ombrelia-undo"));
  edit->Restore();
  EXPECT_EQ(Text(link), "old data");
  // The path is still a link after Restore, so the old contents went to the linked file instead of
  // a plain file replacing the link.
  EXPECT_TRUE(fs::is_symlink(link));
}

TEST(KeptFilesOf, EditsThatAreNotWholeReplacementsHaveNoUndoAndLeaveNothingBehind) {
  // Each edit acts on a folder holding Hum.wil and Hum.WIX.
  const struct {
    const char* what;
    std::function<void(const fs::path&, const fs::path&, const fs::path&)> edit;  // folder, data, index
  } cases[] = {
      {"nothing written", [](const fs::path&, const fs::path&, const fs::path&) {}},
      {"written in place",
       [](const fs::path&, const fs::path& data, const fs::path&) {
         // A TFileStream opened ReadWrite changes the file in place, which leaves the keeper
         // nothing to put back.
         TFileStream(data, TOpenMode::ReadWrite).WriteAt(0, "OLD", 3);
       }},
      {"written in place, then replaced",
       [](const fs::path&, const fs::path& data, const fs::path& index) {
         TFileStream(data, TOpenMode::ReadWrite).WriteAt(0, "OLD", 3);
         // A whole save after the in-place write does not make the edit undoable.
         SaveBoth(data, index, "new");
       }},
      {"index replaced, data written in place",
       [](const fs::path&, const fs::path& data, const fs::path& index) {
         // The index is replaced whole but the data is cut in place, so only half the pair could
         // be put back.
         TReplacementFile(index).Commit();
         TFileStream(data, TOpenMode::ReadWrite).Truncate(2);
       }},
      {"a file added",
       [](const fs::path& folder, const fs::path& data, const fs::path& index) {
         // Hum.wzx did not exist when the keeper was made; adding it rules out an undo even with a
         // whole save of the pair.
         Write(folder / "Hum.wzx", "new index");
         SaveBoth(data, index, "new");
       }},
      {"a file removed",
       [](const fs::path&, const fs::path& data, const fs::path& index) {
         // Removing the index before replacing the data also leaves the edit without undo.
         fs::remove(index);
         TReplacementFile(data).Commit();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path data = dir.Path() / "Hum.wil", index = dir.Path() / "Hum.WIX";
    Write(data, "old data");
    Write(index, "old index");
    TEditKeeper keeper(data);
    c.edit(dir.Path(), data, index);
    EXPECT_EQ(keeper.Finish(), nullptr);
    // Every case but "nothing written" must give a reason; for that one the reason may be empty or
    // not.
    EXPECT_FALSE(keeper.WhyNoUndo().empty() && std::string(c.what) != "nothing written");
    // No name containing "ombrelia" may stay, so a keeper that gives up removes any hidden copies
    // it made.
    for (const auto& name : Listing(dir.Path())) EXPECT_EQ(name.find("ombrelia"), std::string::npos) << name;
  }
}

TEST_F(KeptFiles, EachStepHasItsNamesAndTheOpeningRemovesThoseOfEveryStep) {
  std::unique_ptr<TKeptEdit> first, second;
  {
    // The second argument is the step; kept names then end in "-1", "-2" and so on.
    TEditKeeper keeper(data, 1);
    SaveBoth(data, index, "first");
    first = keeper.Finish();
  }
  {
    TEditKeeper keeper(data, 2);  // the next step keeps the first one's files
    SaveBoth(data, index, "second");
    second = keeper.Finish();
  }
  ASSERT_TRUE(first && second);
  EXPECT_EQ(Listing(dir.Path()), (std::set<std::string>{"Hum.wil", "Hum.WIX", "Other.wil", ".Hum.wil.ombrelia-undo-1",
                                                        ".Hum.WIX.ombrelia-undo-1", ".Hum.wil.ombrelia-undo-2",
                                                        ".Hum.WIX.ombrelia-undo-2"}));
  // Step 1 kept the originals, step 2 kept what step 1 wrote.
  EXPECT_EQ(Text(KeptFileName(data, 1)), "old data");
  EXPECT_EQ(Text(KeptFileName(data, 2)), "first");
  // The first step kept "old data" and "old index" (8 + 9 bytes), the second "first" twice (5 +
  // 5), so the two together come to 27.
  EXPECT_EQ(first->Bytes() + second->Bytes(), std::string("old data" "old index" "first" "first").size());

  // Left by a killed program, of any step: removed when the library is
  // opened again; another library's and names that only look alike stay.
  Write(KeptFileName(index), "left over");
  // Another library's kept file has to stay.
  Write(dir.Path() / ".Other.wil.ombrelia-undo-4", "another library's");
  // "-x" is not a step number, so this name only looks like a kept file and stays.
  Write(dir.Path() / ".Hum.wil.ombrelia-undo-x", "not ours");
  // Given only the data path, the removal takes the kept files of both data and index, of every
  // step and of the unnumbered form.
  RemoveKeptFiles(data);
  EXPECT_EQ(Listing(dir.Path()), (std::set<std::string>{"Hum.wil", "Hum.WIX", "Other.wil", ".Other.wil.ombrelia-undo-4",
                                                        ".Hum.wil.ombrelia-undo-x"}));
}

TEST_F(KeptFiles, AKeptFileChangedByAnotherProgramIsNotPutBack) {
  TEditKeeper keeper(data);
  SaveBoth(data, index, "new");
  auto edit = keeper.Finish();
  ASSERT_TRUE(edit);
  const fs::path kept = KeptFileName(index);
  // Removing and writing again makes a different file under the kept name, not an edit of the kept
  // one.
  fs::remove(kept);
  Write(kept, "someone else's");
  EXPECT_THROW(edit->Restore(), EFileError);
  // The failed restore puts back neither file, so data and index still hold the same save.
  EXPECT_EQ(Text(data), "new");  // nothing replaced: never a mixed pair
  EXPECT_EQ(Text(index), "new");
  // Nor does it leave any temporary file behind.
  for (const auto& name : Listing(dir.Path())) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

TEST_F(KeptFiles, OnlyTheLibrarysOwnFilesAreKept) {
  TEditKeeper keeper(data);
  SaveBoth(data, index, "new");
  // Other.wil is replaced while the keeper is open, but it is not one of Hum's files.
  TReplacementFile(dir.Path() / "Other.wil").Commit();
  auto edit = keeper.Finish();
  ASSERT_TRUE(edit);
  // Only Hum.wil and Hum.WIX are among the edit's files.
  EXPECT_EQ(edit->Files().size(), 2u);
  EXPECT_FALSE(fs::exists(KeptFileName(dir.Path() / "Other.wil")));
}

}  // namespace
}  // namespace ombrelia
