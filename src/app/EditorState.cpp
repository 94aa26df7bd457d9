/*
 * Builds the editor state and re-emits the document manager's changed() as its own. The busy
 * flag's setter emits only on a real change.
 */
#include "app/EditorState.h"

namespace ombrelia::app {

EditorState::EditorState(const QString& appDir, TOmbreliaSettings settings)
    : g_sAppDir(appDir),
      Settings(std::move(settings)),
      g_PakPasswordList(appDir.toStdString(), Settings.Secrets.DefaultPassword, Settings.CodePage) {
  connect(&m_Documents, &TDocumentManager::changed, this, &EditorState::changed);
}

void EditorState::SetBusy(bool busy) {
  if (m_boBusy == busy) return;
  m_boBusy = busy;
  emit changed();
}

TBusyGuard::TBusyGuard(EditorState& state) : m_State(state), m_Document(state.Document()) {
  m_State.SetBusy(true);
  if (m_Document) m_Document->SetBusy(true);
}

// Flags are cleared in reverse order; m_Document is null if the document closed meanwhile.
TBusyGuard::~TBusyGuard() {
  if (m_Document) m_Document->SetBusy(false);
  m_State.SetBusy(false);
}

}  // namespace ombrelia::app
