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
#include "core/Progress.h"

namespace ombrelia::app {

// Advances a progress bar and lets the window handle pending events after
// every step, so that it repaints and stays responsive while a command runs
// on the main thread.
class TProgressBarDelegate : public IProgress {
public:
  explicit TProgressBarDelegate(QProgressBar* bar) : m_Bar(bar) {}
  void Begin(int64_t total) override;
  void Step(int64_t done, int64_t total) override;
  void End() override;
  // One step more (the package's read events carry no count).
  void Advance();
  // Called after every step with the steps done and their total (a dialog
  // that shows the count in its caption).
  std::function<void(int64_t done, int64_t total)> OnStep;

private:
  QPointer<QProgressBar> m_Bar;
};

class TCommandDialog : public QDialog {
public:
  explicit TCommandDialog(const QString& caption, QWidget* parent = nullptr);

  bool Working() const { return m_boWorking; }
  // Runs work as a job of this dialog: the dialog works while it runs, and
  // its cancel button (SetCancelButton), Esc or reject ask the job once to
  // stop instead of closing; once it has ended the dialog is idle again and
  // onFinished gets the result.
  void RunJob(TJob::TWork work, TJob::TOnProgress onProgress, TJob::TOnFinished onFinished);
  // The work has ended: its controls come back (and closing is allowed)
  // before its result is shown over the dialog, which stays open.
  void WorkDone();
  // Whether the user asked the current or last work to stop.
  bool CancelPressed() const { return m_boCancelPressed; }
  QProgressBar* ProgressBar() const { return m_ProgressBar; }
  TProgressBarDelegate& Progress() { return m_Progress; }

  void reject() override;
  // Confirming refuses a number field that holds a number outside its range.
  void accept() override;
  // Every number field of the dialog holds a number of its range; otherwise
  // a message says which number is refused, the focus goes to its field and
  // the result is false.
  bool NumbersInRange();

  // Working for a scope: set on construction, cleared on every way out.
  class TWorkingScope {
  public:
    explicit TWorkingScope(TCommandDialog& dialog) : m_Dialog(dialog) { m_Dialog.SetWorking(true); }
    ~TWorkingScope() { m_Dialog.SetWorking(false); }
    TWorkingScope(const TWorkingScope&) = delete;
    TWorkingScope& operator=(const TWorkingScope&) = delete;

  private:
    TCommandDialog& m_Dialog;
  };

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

  QProgressBar* m_ProgressBar;

private:
  // The job has started: the dialog works, and cancel is what its cancel
  // button, Esc or reject call (once) instead of closing.
  void StartWork(std::function<void()> cancel);

  bool m_boWorking = false;
  bool m_boCancelPressed = false;
  std::function<void()> m_Cancel;
  QPointer<QPushButton> m_CancelButton;
  QList<QPointer<QWidget>> m_WorkControls;
  TProgressBarDelegate m_Progress;
};

}  // namespace ombrelia::app
