#include "app/support/FakeEditorView.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include "support/TestLibraries.h"

namespace ombrelia::app::test {

// The second and third panes (1 and 2 counted from 0) as the main window
// writes them after a command.
void FakeEditorView::RefreshView(int32_t shown) {
  refreshes.push_back(shown);
  const int32_t count = m_State.IsOpen() ? m_State.Library()->ImageCount() : 0;
  statusTexts[1] = QStringLiteral("%1/%2").arg(m_State.g_nSelIndex + 1).arg(count);
  statusTexts[2] = QString::asprintf("序号:%.5d 宽:%d 高:%d 偏移坐标:%d,%d", shown, m_State.g_nImageWidth,
                                     m_State.g_nImageHeight, m_State.g_nImageX, m_State.g_nImageY);
}

void FakeEditorView::ShowImage(int32_t col, int32_t row) {
  m_State.g_nSelCol = col;
  m_State.g_nSelRow = row;
  m_State.g_nSelIndex = row * 10 + col;
}

void FakeEditorView::OpenLibraryFile(const QString& fileName) {
  openedFiles << fileName;
  m_State.SetLibrary(ombrelia::test::OpenTestLibrary(fileName.toStdString()));
}

void FakeEditorView::RunJob(TJob::TWork work, TJob::TOnFinished onFinished) {
  auto* job = new TJob(std::move(work), &m_Parent);
  m_Job = job;
  job->Start(
      [this](int64_t done, int64_t total) {
        progress.lastDone = done;
        progress.total = total;
      },
      [this, job, finished = std::move(onFinished)](const TTransferResult& result) {
        job->deleteLater();
        m_Job = nullptr;
        if (finished) finished(result);
      });
}

bool FakeEditorView::Settle(int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (m_Job && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return !m_Job;
}

}  // namespace ombrelia::app::test
