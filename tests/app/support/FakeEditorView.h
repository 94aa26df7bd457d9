// A main window stand-in for command tests: records what the commands ask of
// the window (view refreshes, status texts, the busy flag at each change)
// and counts the steps reported to its progress bar.
#pragma once

#include <QString>
#include <QPointer>
#include <QWidget>
#include <array>
#include <vector>

#include "app/EditorState.h"

namespace ombrelia::app::test {

// The last count a job of the view showed.
struct CountingProgress {
  int64_t total = -1, lastDone = 0;
};

class FakeEditorView : public IEditorView {
public:
  explicit FakeEditorView(EditorState& state) : m_State(state) {
    QObject::connect(&state, &EditorState::changed, &m_Parent, [this] {
      const bool before = busyAtUpdate.empty() ? false : busyAtUpdate.back();
      if (m_State.Busy() != before) busyAtUpdate.push_back(m_State.Busy());
    });
  }

  std::vector<int32_t> refreshes;       // the Shown of every RefreshView
  std::array<QString, 5> statusTexts;   // the panes as the commands left them
  std::vector<bool> busyAtUpdate;       // the busy flag at each of its changes (idle at first)
  CountingProgress progress;

  void RefreshView(int32_t shown) override;
  void ShowImage(int32_t col, int32_t row) override;
  void OpenLibraryFile(const QString& fileName) override;
  void ReopenLibrary() override;
  // The window's own commands: no command test runs them.
  void ChooseAndOpenLibrary() override {}
  void CloseLibrary() override {}
  void OpenHomePage() override {}
  void PreviewAnimation() override {}
  void CloseWindow() override {}
  void ShowHistoryMenu() override {}
  void SetStatusText(int pane, const QString& text) override { statusTexts.at(size_t(pane)) = text; }
  QString StatusText(int pane) const override { return statusTexts.at(size_t(pane)); }

  QWidget* DialogParent() override { return &m_Parent; }
  // A real job; its progress is counted. Settle() waits for its end.
  void RunJob(TJob::TWork work, TJob::TOnFinished onFinished) override;
  bool JobRunning() const { return m_Job != nullptr; }
  // Asks the running job to stop, as the window's "取消" does.
  void CancelJob() {
    if (m_Job) m_Job->Cancel();
  }
  // Waits (running the event loop) until the job has ended and its
  // onFinished has run; false after the time-out.
  bool Settle(int timeoutMs = 20000);

private:
  EditorState& m_State;
  QWidget m_Parent;
  QPointer<TJob> m_Job;
};

}  // namespace ombrelia::app::test
