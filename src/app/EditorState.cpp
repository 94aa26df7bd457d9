#include "app/EditorState.h"

namespace ombrelia::app {

void EditorState::SetLibrary(std::unique_ptr<TGameImages> library) {
  if (!library && !m_Library) return;
  m_Library = std::move(library);
  emit changed();
}

void EditorState::SetLastEdit(std::unique_ptr<TLastEdit> edit) {
  if (!edit && !m_LastEdit) return;
  m_LastEdit = std::move(edit);
  emit changed();
}

std::unique_ptr<TLastEdit> EditorState::TakeLastEdit() {
  std::unique_ptr<TLastEdit> edit = std::move(m_LastEdit);
  if (edit) emit changed();
  return edit;
}

void EditorState::SetBusy(bool busy) {
  if (m_boBusy == busy) return;
  m_boBusy = busy;
  emit changed();
}

void EditorState::SetChanging(bool changing) {
  if (m_boChanging == changing) return;
  m_boChanging = changing;
  emit changed();
}

void EditorState::SetEditsHeld(bool held) {
  if (m_boEditsHeld == held) return;
  m_boEditsHeld = held;
  emit changed();
}

}  // namespace ombrelia::app
