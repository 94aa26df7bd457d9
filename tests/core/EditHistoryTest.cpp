// The edits of a library walked back and forth step by step: each state comes
// back byte for byte, the bounds drop the oldest steps first, a new edit
// drops the redo steps, a change by another program voids the history, and
// a program killed in the middle of a step leaves one of the library's
// states and nothing of ours once the library is opened again.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/EditHistory.h"
#include "core/FaultPoints.h"
#include "core/FileStream.h"
#include "core/KeptFiles.h"
#include "core/ReplaceTogether.h"
#include "support/Bytes.h"
#include "support/KillPoints.h"
#include "support/TempDir.h"

namespace ombrelia {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::TChildEnd;
using test::TempDir;
using TKept = TEditHistory::TKept;

std::string Text(const fs::path& path) {
  const Bytes bytes = test::ReadFile(path.string());
  return std::string(bytes.begin(), bytes.end());
}

// A library of two files, Hum.wil and Hum.WIX, in folder.
struct TwoFiles {
  explicit TwoFiles(const fs::path& folder) : data(folder / "Hum.wil"), index(folder / "Hum.WIX") {}
  fs::path data, index;

  // Both files as one text: a state of the library.
  std::string State() const { return Text(data) + "|" + Text(index); }

  // A save of both files as the formats make it.
  void Save(const std::string& text) const {
    TReplacementFile newData(data), newIndex(index);
    newData.Stream().WriteAt(0, text.data(), text.size());
    newIndex.Stream().WriteAt(0, (text + "x").data(), text.size() + 1);
    CommitTogether(newData, newIndex);
  }
  // A save of the data file alone.
  void SaveData(const std::string& text) const {
    TReplacementFile file(data);
    file.Stream().WriteAt(0, text.data(), text.size());
    file.Commit();
  }
  // An offset as the formats write it: in place, here the data file's first byte.
  void WriteFirstByte(char c) const { TFileStream(data, TOpenMode::ReadWrite).WriteAt(0, &c, 1); }
};

// The files of the folder whose names are ours (kept, temporary, marker).
int OurFiles(const fs::path& folder) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(folder))
    count += entry.path().filename().string().find("ombrelia") != std::string::npos;
  return count;
}

TKept SaveStep(TEditHistory& history, const std::function<void()>& save, const std::string& name) {
  auto keeper = history.BeginEdit();
  save();
  return history.EndEdit(*keeper, name);
}

void OffsetStep(TEditHistory& history, const TwoFiles& lib, char now) {
  const char before = Text(lib.data)[0];
  lib.WriteFirstByte(now);
  history.RecordOffset("offset", 0, {before, 0}, {now, 0});
}

// The five kinds of steps a library sees, one after the other.
void FiveEdits(TEditHistory& history, const TwoFiles& lib, std::vector<std::string>& states) {
  states = {lib.State()};
  ASSERT_EQ(SaveStep(history, [&] { lib.Save("import"); }, "import"), TKept::kept);
  states.push_back(lib.State());
  ASSERT_EQ(SaveStep(history, [&] { lib.SaveData("delete"); }, "delete"), TKept::kept);
  states.push_back(lib.State());
  OffsetStep(history, lib, 'O');
  states.push_back(lib.State());
  ASSERT_EQ(SaveStep(history, [&] { lib.Save("trim"); lib.Save("trim, second save"); }, "trim"), TKept::kept);
  states.push_back(lib.State());
  ASSERT_EQ(SaveStep(history, [&] { lib.SaveData("paste"); }, "paste"), TKept::kept);
  states.push_back(lib.State());
}

// One step back (or forth), as the editor walks it: an offset step writes
// the offset of the other side again, a step of files puts them back.
void Walk(TEditHistory& history, const TwoFiles& lib, bool back) {
  const TEditHistory::TStep& step = back ? history.UndoSteps().back() : history.RedoSteps().back();
  if (step.IsOffset()) {
    history.CheckUnchanged();
    lib.WriteFirstByte(char(back ? step.before.X : step.after.X));
    back ? history.OffsetUndone() : history.OffsetRedone();
  } else {
    ASSERT_EQ(back ? history.UndoFiles() : history.RedoFiles(), TKept::kept);
  }
}
void Undo(TEditHistory& history, const TwoFiles& lib) { Walk(history, lib, true); }
void Redo(TEditHistory& history, const TwoFiles& lib) { Walk(history, lib, false); }

class EditHistoryOf : public ::testing::Test {
protected:
  void SetUp() override {
    test::WriteFile(lib.data.string(), Bytes{'d', 'a', 't', 'a'});
    test::WriteFile(lib.index.string(), Bytes{'i', 'n', 'd', 'e', 'x'});
  }
  TempDir dir;
  TwoFiles lib{dir.Path()};
};

TEST_F(EditHistoryOf, FiveEditsOfEveryKindGoBackAndForthExactly) {
  std::vector<std::string> states;
  {
    TEditHistory history(lib.data);
    FiveEdits(history, lib, states);
    ASSERT_EQ(history.UndoSteps().size(), 5u);
    EXPECT_EQ(history.UndoSteps().front().name, "import");

    for (int i = 4; i >= 0; --i) {
      Undo(history, lib);
      ASSERT_EQ(lib.State(), states[i]) << "after taking back step " << i + 1;
    }
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(history.RedoSteps().size(), 5u);
    for (int i = 1; i <= 5; ++i) {
      Redo(history, lib);
      ASSERT_EQ(lib.State(), states[i]) << "after doing step " << i << " again";
    }
    EXPECT_FALSE(history.CanRedo());

    // Two back, then a new edit: the two redo steps and their files go.
    Undo(history, lib);
    Undo(history, lib);
    ASSERT_EQ(lib.State(), states[3]);
    const int keptBefore = OurFiles(dir.Path());
    ASSERT_EQ(SaveStep(history, [&] { lib.SaveData("new"); }, "new"), TKept::kept);
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.UndoSteps().back().name, "new");
    EXPECT_EQ(OurFiles(dir.Path()), keptBefore - 3 + 1);  // trim's pair and paste's file went, new's data came
    Undo(history, lib);
    EXPECT_EQ(lib.State(), states[3]);
  }
  EXPECT_EQ(OurFiles(dir.Path()), 0);  // the history's kept files go with it
}

TEST_F(EditHistoryOf, TheBoundsDropTheOldestStepsFirst) {
  std::vector<std::string> states;
  TEditHistory history(lib.data, {3, uint64_t(1) << 30});
  FiveEdits(history, lib, states);
  ASSERT_EQ(history.UndoSteps().size(), 3u);
  EXPECT_EQ(history.UndoSteps().front().name, "offset");
  for (int i = 4; i >= 2; --i) {
    Undo(history, lib);
    ASSERT_EQ(lib.State(), states[i]);
  }
  EXPECT_FALSE(history.CanUndo());
  EXPECT_EQ(OurFiles(dir.Path()), 3);  // the redo steps' files: trim's pair, paste's data file

  // In bytes: a step whose kept files alone are over the bound is not kept,
  // and nothing before it.
  history.SetLimits({20, 40});
  EXPECT_EQ(SaveStep(history, [&] { lib.SaveData(std::string(100, 'L')); }, "large"), TKept::kept);
  EXPECT_FALSE(history.CanRedo());
  EXPECT_EQ(SaveStep(history, [&] { lib.SaveData("small"); }, "after large"), TKept::tooLarge);
  EXPECT_FALSE(history.CanUndo());
  EXPECT_EQ(OurFiles(dir.Path()), 0);
  // Under the bound, the oldest go until the newest fits.
  for (const char c : {'a', 'b', 'c', 'd'})
    ASSERT_EQ(SaveStep(history, [&] { lib.Save(std::string(10, c)); }, std::string(1, c)), TKept::kept);
  EXPECT_LE(history.KeptBytes(), 40u);
  ASSERT_EQ(history.UndoSteps().size(), 1u);
  Undo(history, lib);
  EXPECT_EQ(lib.State(), "cccccccccc|ccccccccccx");
}

TEST_F(EditHistoryOf, AChangeByAnotherProgramVoidsTheHistory) {
  TEditHistory history(lib.data);
  ASSERT_EQ(SaveStep(history, [&] { lib.Save("ours"); }, "ours"), TKept::kept);
  lib.Save("someone else's");  // a password change, a conversion into it, another program
  EXPECT_THROW(history.UndoFiles(), EFileError);
  EXPECT_EQ(lib.State(), "someone else's|someone else'sx");
  EXPECT_FALSE(history.CanUndo());
  EXPECT_EQ(OurFiles(dir.Path()), 0);

  // The same found when the next edit begins.
  ASSERT_EQ(SaveStep(history, [&] { lib.Save("ours again"); }, "again"), TKept::kept);
  lib.WriteFirstByte('X');
  EXPECT_EQ(SaveStep(history, [&] { lib.SaveData("next"); }, "next"), TKept::kept);
  EXPECT_EQ(history.UndoSteps().size(), 1u);

  // An edit that cannot be taken back ends the history.
  EXPECT_EQ(SaveStep(history, [&] { lib.WriteFirstByte('Y'); }, "in place"), TKept::notKept);
  EXPECT_FALSE(history.WhyNotKept().empty());
  EXPECT_FALSE(history.CanUndo());
  EXPECT_EQ(SaveStep(history, [] {}, "nothing"), TKept::nothingReplaced);
}

// The child's side: two edits, then the second taken back (and done again,
// and taken back once more), killed somewhere on the way.
const bool registered = test::RegisterChildWork("EditHistory.Walk", [](const std::vector<std::string>& args) {
  const TwoFiles lib{fs::path(args.at(0))};
  TEditHistory history(lib.data);
  SaveStep(history, [&] { lib.Save("first"); }, "first");
  SaveStep(history, [&] { lib.Save("second"); }, "second");
  if (args.at(1) == "count") return;
  history.UndoFiles();
  history.RedoFiles();
  history.UndoFiles();
});

TEST(EditHistoryKilled, InTheMiddleOfAStepLeavesOneStateOfTheLibrary) {
  ASSERT_TRUE(registered);
  TempDir root;
  auto freshLibrary = [&root](const std::string& name) {
    const fs::path folder = root.Path() / name;
    fs::create_directory(folder);
    const TwoFiles lib{folder};
    test::WriteFile(lib.data.string(), Bytes{'d'});
    test::WriteFile(lib.index.string(), Bytes{'i'});
    return lib;
  };
  // The fault points of the two edits alone, then of the whole walk.
  const TwoFiles counted = freshLibrary("counted");
  SetKillAtFaultPoint(0);
  test::ChildWork("EditHistory.Walk")({counted.data.parent_path().string(), "count"});
  const int64_t edits = FaultPointsPassed();
  const TwoFiles walked = freshLibrary("walked");
  SetKillAtFaultPoint(0);
  test::ChildWork("EditHistory.Walk")({walked.data.parent_path().string(), "walk"});
  const int64_t total = FaultPointsPassed();
  ASSERT_GT(total, edits);

  for (const int64_t point : test::KillPointsToTry(total - edits, 30, 20261214)) {
    SCOPED_TRACE("killed at fault point " + std::to_string(edits + point) + " of " + std::to_string(total));
    const TwoFiles lib = freshLibrary("killed-" + std::to_string(point));
    ASSERT_EQ(test::RunInChild(edits + point, "EditHistory.Walk", {lib.data.parent_path().string(), "walk"}),
              TChildEnd::Killed);
    // What the next opening does before it reads the library.
    FinishInterruptedReplace(lib.data);
    RemoveKeptFiles(lib.data);
    const std::string state = lib.State();
    EXPECT_TRUE(state == "first|firstx" || state == "second|secondx") << state;
    for (const auto& entry : fs::directory_iterator(lib.data.parent_path()))
      EXPECT_EQ(entry.path().filename().string().find("ombrelia-undo"), std::string::npos) << entry.path();
  }
}

}  // namespace
}  // namespace ombrelia
