// The edits of one open library that can be taken back and done again.
//
// Each step is either the files an edit replaced, kept under a second name
// beside the library (core/KeptFiles.h, the step's number in the name), or
// an offset written into the library in place, with its value before and
// after. Taking a step back puts its kept files back as one replacement
// (through the commit marker, so a killed program leaves the library as one
// of its states) while the files it replaces are kept in turn, for the step
// to be done again; an offset is written back by the caller.
//
// The history holds at most a number of steps and at most a number of bytes
// of kept files beyond the library itself; the oldest undo steps go first,
// then the redo steps furthest away. A new edit drops every redo step; an
// edit that cannot be taken back (a file written in place, a file system
// without hard links) drops the whole history, since no step before it can
// be reached any more. So does a change of the library by anything but the
// history's own steps: putting old files back would lose it.
//
// The history removes its kept files when it goes; what a killed program
// left is removed at the next opening (RemoveKeptFiles).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/GameImages.h"
#include "core/KeptFiles.h"

namespace ombrelia {

struct THistoryLimits {
  int32_t steps = 20;                       // undo and redo steps together
  uint64_t keptBytes = uint64_t(1) << 30;  // the kept files of every step together
};

class TEditHistory {
public:
  struct TStep {
    std::string name;                  // the edit's name, as the front end shows it
    std::unique_ptr<TKeptEdit> files;  // the files on the step's other side; none for an offset
    int32_t index = 0;                 // an offset step: the image,
    TPoint before, after;              // its offset before and after the edit
    bool IsOffset() const { return !files; }
  };
  // What became of a step just made.
  enum class TKept {
    kept,             // it can be walked
    nothingReplaced,  // the edit wrote no file: the history is as it was
    notKept,          // the edit cannot be taken back (WhyNotKept says why): the history is empty
    tooLarge,         // its kept files alone are over the bound: it went, and the steps before it
  };

  explicit TEditHistory(std::filesystem::path library, THistoryLimits limits = {});
  ~TEditHistory();
  TEditHistory(const TEditHistory&) = delete;
  TEditHistory& operator=(const TEditHistory&) = delete;

  // New bounds, applied at once (the oldest steps go).
  void SetLimits(THistoryLimits limits);
  const THistoryLimits& Limits() const { return m_Limits; }

  // The steps that can be taken back, oldest first (back() goes next), and
  // those that can be done again, the furthest first (back() comes next).
  const std::vector<TStep>& UndoSteps() const { return m_Undo; }
  const std::vector<TStep>& RedoSteps() const { return m_Redo; }
  bool CanUndo() const { return !m_Undo.empty(); }
  bool CanRedo() const { return !m_Redo.empty(); }
  // The bytes the kept files of every step take.
  uint64_t KeptBytes() const;

  // An edit: BeginEdit just before it writes the library (the files it
  // replaces are kept from then on), EndEdit once it is done, on the same
  // keeper. A library changed by someone else since the last step has its
  // history dropped at BeginEdit.
  std::unique_ptr<TEditKeeper> BeginEdit();
  TKept EndEdit(TEditKeeper& keeper, const std::string& name);
  const std::string& WhyNotKept() const { return m_sWhyNot; }
  // An offset the caller wrote in place, from before to after.
  void RecordOffset(const std::string& name, int32_t index, TPoint before, TPoint after);

  // Takes back the last step whose files are kept (UndoSteps().back()); the
  // caller has let go of the library's files. The result says whether the
  // step can be done again. Raises EFileError when the library was changed
  // by someone else since (the history is dropped), when a kept file is gone
  // or changed, or when the replacement fails; the step stays when nothing
  // was replaced.
  TKept UndoFiles();
  // Does the next redo step whose files are kept again; as UndoFiles.
  TKept RedoFiles();
  // For an offset step: raises EFileError, dropping the history, when the
  // library was changed by someone else since the last step. Call before
  // writing the offset back.
  void CheckUnchanged();
  // The caller wrote the offset of UndoSteps().back() back to its value
  // before (OffsetUndone) or RedoSteps().back() to its value after.
  void OffsetUndone();
  void OffsetRedone();

  // Drops every step; their kept files go.
  void Clear();

private:
  TKept Walk(std::vector<TStep>& from, std::vector<TStep>& to);
  void MoveOffsetStep(std::vector<TStep>& from, std::vector<TStep>& to);
  // Drops the oldest steps until the bounds hold; the step just made, the
  // back of newestIn (none: no step is new), goes last. False when it went too.
  bool Enforce(const std::vector<TStep>* newestIn);
  void NoteState();

  std::filesystem::path m_Library;
  THistoryLimits m_Limits;
  std::vector<TStep> m_Undo, m_Redo;
  std::vector<TFileState> m_Now;  // the library's files as the last step left them
  int64_t m_nNextStep = 1;        // the number in the kept names of the next step
  std::string m_sWhyNot;
};

}  // namespace ombrelia
