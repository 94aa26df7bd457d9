/*
 * Keeps one working flag that StartWork sets and WorkDone clears, each also enabling or disabling
 * the registered work controls. reject and closeEvent consult that flag to refuse closing. RunJob
 * ties a TJob to the flag: starting marks the dialog as working with the job's Cancel as its
 * cancel action. Finishing schedules the job's deletion, clears the flag and only then calls the
 * caller's callback. accept refuses to close while any TNumberEdit child is out of range.
 */
#include "app/dialogs/CommandDialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <algorithm>
#include <QLayout>
#include <QMessageBox>

#include "app/Questions.h"
#include "app/dialogs/NumberEdit.h"

namespace ombrelia::app {

TCommandDialog::TCommandDialog(const QString& caption, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_ProgressBar(new QProgressBar(this)) {
  setWindowTitle(caption);
  setModal(true);
  m_ProgressBar->setRange(0, 100);
  m_ProgressBar->setValue(0);
  m_ProgressBar->setTextVisible(false);
  m_ProgressBar->setFixedHeight(16);
  m_ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
}

void TCommandDialog::SetWorking(bool working) {
  m_boWorking = working;
  // The QPointer skips controls that were already destroyed.
  for (const QPointer<QWidget>& control : m_WorkControls)
    if (control) control->setEnabled(!working);
}

void TCommandDialog::SetClientSize(int width, int height) {
  // The layout is activated first so that minimumSizeHint reflects the contents; the larger of the
  // requested and needed size wins on each side.
  if (layout()) layout()->activate();
  const QSize needed = minimumSizeHint();
  setFixedSize(std::max(width, needed.width()), std::max(height, needed.height()));
}

void TCommandDialog::RunJob(TJob::TWork work, TJob::TOnProgress onProgress, TJob::TOnFinished onFinished) {
  auto* job = new TJob(std::move(work), this);
  StartWork([job] { job->Cancel(); });
  // Without a caller's handler the counts go to ShowProgress.
  if (!onProgress) onProgress = [this](int64_t done, int64_t total) { ShowProgress(done, total); };
  job->Start(std::move(onProgress), [this, job, finished = std::move(onFinished)](const TTransferResult& result) {
    // The job is deleted later rather than at once, since this callback is called by the job.
    job->deleteLater();
    WorkDone();
    if (finished) finished(result);
  });
}

void TCommandDialog::ShowProgress(int64_t done, int64_t total) {
  // Both values are clamped into the bar's int range: a total of -5 gives 0..0, a total of
  // 5000000000 gives 0..INT32_MAX, and done never exceeds the maximum.
  const int maximum = int(std::clamp<int64_t>(total, 0, INT32_MAX));
  if (m_ProgressBar->maximum() != maximum) m_ProgressBar->setRange(0, maximum);
  m_ProgressBar->setValue(int(std::clamp<int64_t>(done, 0, maximum)));
  if (m_ProgressShown) m_ProgressShown(done, total);
}

void TCommandDialog::StartWork(std::function<void()> cancel) {
  m_Cancel = std::move(cancel);
  m_boCancelPressed = false;
  SetWorking(true);
  // The cancel button is enabled again because a press in the previous run disabled it.
  if (m_CancelButton) m_CancelButton->setEnabled(true);
}

void TCommandDialog::WorkDone() {
  m_Cancel = nullptr;
  SetWorking(false);
  // Enabled again so that, now idle, the button closes the dialog.
  if (m_CancelButton) m_CancelButton->setEnabled(true);
}

void TCommandDialog::reject() {
  if (!m_boWorking) return QDialog::reject();
  // While working, reject does nothing without a cancel action or after the first press.
  if (!m_Cancel || m_boCancelPressed) return;
  // Asked once; the work ends after the step it is in.
  m_boCancelPressed = true;
  if (m_CancelButton) m_CancelButton->setEnabled(false);
  m_Cancel();
}

void TCommandDialog::accept() {
  if (!NumbersInRange()) return;
  QDialog::accept();
}

bool TCommandDialog::NumbersInRange() {
  for (TNumberEdit* edit : findChildren<TNumberEdit*>()) {
    if (!edit->OutOfRange()) continue;
    QMessageBox::warning(this, MessageCaption(), edit->RangeMessage());
    edit->setFocus();
    edit->selectAll();
    return false;
  }
  return true;
}

void TCommandDialog::closeEvent(QCloseEvent* event) {
  // Closing by the window's close box is ignored while working, whatever the cancel state.
  if (m_boWorking) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

QHBoxLayout* TCommandDialog::NewOkCancelRow(QPushButton*& ok, QPushButton*& close) {
  ok = new QPushButton(QCoreApplication::translate("ombrelia", "确定"), this);
  close = new QPushButton(QCoreApplication::translate("ombrelia", "取消"), this);
  ok->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(close);
  return buttons;
}

}  // namespace ombrelia::app
