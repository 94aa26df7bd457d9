/*
 * Implements the recording editor view. RefreshView logs each shown index and rewrites status
 * panes 1 and 2 from the current document. ShowImage moves the grid selection to a single cell.
 * The open and reopen calls read libraries through the test library reader. RunJob starts a real
 * TJob, copies its progress into progress and clears m_Job when it finishes. Settle drives the
 * event loop until that has happened.
 */
#include "app/support/FakeEditorView.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include "support/TestLibraries.h"

namespace ombrelia::app::test {

// The second and third panes (1 and 2 counted from 0) as the main window
// writes them after a command.
void FakeEditorView::RefreshView(int32_t shown) {
  // The shown index is recorded even when no document is open.
  refreshes.push_back(shown);
  const TDocument* document = m_State.Document();
  if (!document) return;
  const int32_t count = document->Library().ImageCount();
  const TShownImage& last = document->Shown();
  // With 12 images and selection index 4 the pane reads "5/12"; an empty library reads "0/0"
  // instead of index + 1.
  statusTexts[1] = QStringLiteral("%1/%2").arg(count == 0 ? 0 : document->Selection().Index() + 1).arg(count);
  // %.5d pads the shown index to five digits (7 becomes 00007), followed by the last shown image's
  // size and offset.
  statusTexts[2] =
      QString::asprintf("序号:%.5d 宽:%d 高:%d 偏移坐标:%d,%d", shown, last.width, last.height, last.x, last.y);
}

void FakeEditorView::ShowImage(int32_t col, int32_t row) {
  TDocument* document = m_State.Document();
  if (!document) return;
  TGridSelection& selection = document->Selection();
  selection.col = col;
  selection.row = row;
  // Anchor and range are set to the same cell, so the selection covers only that cell.
  selection.anchor = QPoint(col, row);
  selection.range = QRect(col, row, 1, 1);
}

void FakeEditorView::OpenLibraryFile(const QString& fileName) {
  // A file that is already open is made current rather than opened twice.
  if (TDocument* open = m_State.Documents().Find(fileName)) return m_State.Documents().SetCurrent(open);
  if (auto library = ombrelia::test::OpenTestLibrary(fileName.toStdString()))
    m_State.Documents().Open(std::move(library), fileName);
}

void FakeEditorView::ReopenLibrary() {
  TDocument* document = m_State.Document();
  if (!document) return;
  // The library is released before the same file is read again; if that read fails, the document
  // is closed.
  document->ReleaseLibrary();
  if (auto library = ombrelia::test::OpenTestLibrary(document->FileName().toStdString()))
    document->ReplaceLibrary(std::move(library), {});
  else
    m_State.Documents().Close(*document);
}

void FakeEditorView::RunJob(TJob::TWork work, TJob::TOnFinished onFinished) {
  // m_Job is a QPointer, so it also becomes null if the job object is destroyed.
  auto* job = new TJob(std::move(work), &m_Parent);
  m_Job = job;
  job->Start(
      [this](int64_t done, int64_t total) {
        progress.lastDone = done;
        progress.total = total;
      },
      [this, job, finished = std::move(onFinished)](const TTransferResult& result) {
        // deleteLater, because this callback is being called by the job itself.
        job->deleteLater();
        // m_Job is cleared before onFinished runs, so JobRunning() is false inside it, and Settle
        // returns only after onFinished has run.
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
