// What the command dialogs share: a fixed size, a progress bar along the
// bottom that a running command advances, and a working state in which the
// dialog's controls are disabled and the dialog refuses to close (by its
// buttons, the close box or Escape), so that a running import, export,
// deletion, conversion or password change is never left without its window.
#pragma once

#include <QDialog>
#include <QHBoxLayout>
#include <QList>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <cstdint>
#include <functional>

#include "app/Job.h"

namespace ombrelia::app {

class TCommandDialog : public QDialog {
public:
  explicit TCommandDialog(const QString& caption, QWidget* parent = nullptr);

  bool Working() const { return m_boWorking; }
  // Runs work as a job of this dialog: the dialog works while it runs, and
  // its cancel button (SetCancelButton), Esc or reject ask the job once to
  // stop instead of closing; once it has ended the dialog is idle again and
  // onFinished gets the result. Without onProgress the progress bar shows
  // the job's count (ShowProgress).
  void RunJob(TJob::TWork work, TJob::TOnProgress onProgress, TJob::TOnFinished onFinished);
  // The progress bar at done of total; then the dialog's own display of the
  // count (SetProgressShown), if it has one.
  void ShowProgress(int64_t done, int64_t total);
  // Whether the user asked the current or last work to stop.
  bool CancelPressed() const { return m_boCancelPressed; }
  QProgressBar* ProgressBar() const { return m_ProgressBar; }

  void reject() override;
  // Confirming refuses a number field that holds a number outside its range.
  void accept() override;
  // Every number field of the dialog holds a number of its range; otherwise
  // a message says which number is refused, the focus goes to its field and
  // the result is false.
  bool NumbersInRange();

protected:
  // Controls disabled while the dialog works.
  void AddWorkControl(QWidget* control) { m_WorkControls.append(control); }
  // The button that closes the dialog when idle and stops a job's work
  // while it runs (it stays enabled until pressed).
  void SetCancelButton(QPushButton* button) { m_CancelButton = button; }
  // Disables the work controls and refuses closing, or undoes both.
  void SetWorking(bool working);
  // Makes the dialog the given client size, or larger where its contents
  // need more room in the font the system has.
  void SetClientSize(int width, int height);
  // The row of the "确定" (default) and "取消" buttons at the right of the
  // dialog's foot; sets ok and close to them.
  QHBoxLayout* NewOkCancelRow(QPushButton*& ok, QPushButton*& close);
  void closeEvent(QCloseEvent* event) override;
  // What the dialog shows of a job's count besides its bar (a caption).
  void SetProgressShown(std::function<void(int64_t done, int64_t total)> shown) { m_ProgressShown = std::move(shown); }

  QProgressBar* m_ProgressBar;

private:
  // The job has started: the dialog works, and cancel is what its cancel
  // button, Esc or reject call (once) instead of closing.
  void StartWork(std::function<void()> cancel);
  // The work has ended: its controls come back (and closing is allowed)
  // before its result is shown over the dialog, which stays open.
  void WorkDone();

  bool m_boWorking = false;
  bool m_boCancelPressed = false;
  std::function<void()> m_Cancel;
  QPointer<QPushButton> m_CancelButton;
  QList<QPointer<QWidget>> m_WorkControls;
  std::function<void(int64_t done, int64_t total)> m_ProgressShown;
};

}  // namespace ombrelia::app
