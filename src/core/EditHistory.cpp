#include "core/EditHistory.h"

#include <algorithm>
#include <stdexcept>

#include "core/FileStream.h"

namespace ombrelia {

TEditHistory::TEditHistory(std::filesystem::path library, THistoryLimits limits)
    : m_Library(std::move(library)), m_Limits(limits) {}

TEditHistory::~TEditHistory() { Clear(); }

void TEditHistory::SetLimits(THistoryLimits limits) {
  m_Limits = limits;
  Enforce(nullptr);
}

uint64_t TEditHistory::KeptBytes() const {
  uint64_t bytes = 0;
  for (const auto* steps : {&m_Undo, &m_Redo})
    for (const TStep& step : *steps)
      if (step.files) bytes += step.files->Bytes();
  return bytes;
}

void TEditHistory::NoteState() { m_Now = LibraryFileStates(m_Library); }

void TEditHistory::Clear() {
  // The kept files go with their steps.
  m_Undo.clear();
  m_Redo.clear();
}

void TEditHistory::CheckUnchanged() {
  if (!CanUndo() && !CanRedo()) return;
  if (LibraryFileStates(m_Library) == m_Now) return;
  Clear();
  throw EFileError("\"" + m_Library.string() + "\" was changed by another program since the last edit");
}

std::unique_ptr<TEditKeeper> TEditHistory::BeginEdit() {
  m_sWhyNot.clear();
  if ((CanUndo() || CanRedo()) && LibraryFileStates(m_Library) != m_Now) Clear();
  return std::make_unique<TEditKeeper>(m_Library, m_nNextStep++);
}

TEditHistory::TKept TEditHistory::EndEdit(TEditKeeper& keeper, const std::string& name) {
  std::unique_ptr<TKeptEdit> files = keeper.Finish();
  if (!files) {
    if (keeper.WhyNoUndo().empty()) return TKept::nothingReplaced;
    m_sWhyNot = keeper.WhyNoUndo();
    Clear();
    return TKept::notKept;
  }
  m_Redo.clear();
  TStep step;
  step.name = name;
  step.files = std::move(files);
  m_Undo.push_back(std::move(step));
  NoteState();
  return Enforce(&m_Undo) ? TKept::kept : TKept::tooLarge;
}

void TEditHistory::RecordOffset(const std::string& name, int32_t index, TPoint before, TPoint after) {
  m_Redo.clear();
  TStep step;
  step.name = name;
  step.index = index;
  step.before = before;
  step.after = after;
  m_Undo.push_back(std::move(step));
  NoteState();
  Enforce(&m_Undo);
}

TEditHistory::TKept TEditHistory::UndoFiles() { return Walk(m_Undo, m_Redo); }
TEditHistory::TKept TEditHistory::RedoFiles() { return Walk(m_Redo, m_Undo); }

TEditHistory::TKept TEditHistory::Walk(std::vector<TStep>& from, std::vector<TStep>& to) {
  if (from.empty() || from.back().IsOffset()) throw std::logic_error("no step with kept files to walk");
  m_sWhyNot.clear();
  CheckUnchanged();
  TStep step = std::move(from.back());
  from.pop_back();
  // The files the step puts back replace the library's: those are kept in
  // turn, under a new number, for the way back.
  TEditKeeper keeper(m_Library, m_nNextStep++);
  try {
    step.files->Restore();
  } catch (...) {
    keeper.Finish();
    // Nothing replaced: the step can be tried again. Otherwise the next
    // opening finishes the replacement and no step fits the files any more.
    if (LibraryFileStates(m_Library) == m_Now)
      from.push_back(std::move(step));
    else
      Clear();
    throw;
  }
  std::unique_ptr<TKeptEdit> back = keeper.Finish();
  NoteState();
  if (!back) {
    // The way back cannot be kept, and no step beyond it can be reached.
    m_sWhyNot = keeper.WhyNoUndo();
    to.clear();
    return TKept::notKept;
  }
  step.files = std::move(back);
  to.push_back(std::move(step));
  return Enforce(&to) ? TKept::kept : TKept::tooLarge;
}

void TEditHistory::MoveOffsetStep(std::vector<TStep>& from, std::vector<TStep>& to) {
  if (from.empty() || !from.back().IsOffset()) throw std::logic_error("no offset step to walk");
  to.push_back(std::move(from.back()));
  from.pop_back();
  NoteState();
}

void TEditHistory::OffsetUndone() { MoveOffsetStep(m_Undo, m_Redo); }
void TEditHistory::OffsetRedone() { MoveOffsetStep(m_Redo, m_Undo); }

bool TEditHistory::Enforce(const std::vector<TStep>* newestIn) {
  auto over = [this] {
    return m_Undo.size() + m_Redo.size() > size_t(std::max(m_Limits.steps, 0)) || KeptBytes() > m_Limits.keptBytes;
  };
  // The step just made is the back of newestIn; every other step goes first.
  auto isOnlyNewest = [newestIn](const std::vector<TStep>& steps) { return &steps == newestIn && steps.size() == 1; };
  while (over()) {
    if (!m_Undo.empty() && !isOnlyNewest(m_Undo)) {
      m_Undo.erase(m_Undo.begin());  // the oldest
    } else if (!m_Redo.empty() && !isOnlyNewest(m_Redo)) {
      m_Redo.erase(m_Redo.begin());  // the furthest away
    } else {
      Clear();
      return newestIn == nullptr;
    }
  }
  return true;
}

}  // namespace ombrelia
