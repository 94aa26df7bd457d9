/*
 * Helpers for commands. They report transfer results by logging the cause and showing a message or
 * error through IQuestions, and they turn a flat image number into a grid cell. They also adapt a
 * dialog's or the window's job runner into one host signature, and bracket a library edit with the
 * document's changing flag and an edit recorder.
 */
#include "app/commands/CommandSupport.h"

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>
#include <memory>

#include "app/LogFile.h"
#include "app/commands/EditRecorder.h"

namespace ombrelia::app {

void LogFailure(const TTransferResult& result) {
  if (!result.error.empty()) WriteLogMsg(FromUtf8(result.error));
}

void ShowResultMessage(IQuestions& questions, const TTransferResult& result) {
  LogFailure(result);
  if (!result.message.empty()) questions.Message(CoreText(result.message));
}

void ShowFailure(IQuestions& questions, const QString& text, const std::string& cause) {
  if (!cause.empty()) WriteLogMsg(FromUtf8(cause));
  questions.Error(cause.empty() ? text : text + QLatin1Char('\n') + FromUtf8(cause));
}

void SelectImage(const TCommandContext& c, int32_t index) {
  index = std::max(index, 0);
  // With ten columns, image 23 becomes column 3, row 2; a negative index is first raised to 0.
  c.view.ShowImage(index % TGridSelection::kColumns, index / TGridSelection::kColumns);
}

TJobHost DialogJobs(TCommandDialog& dialog) {
  return [&dialog](TJob::TWork work, TJob::TOnProgress onProgress, TJob::TOnFinished onFinished) {
    dialog.RunJob(std::move(work), std::move(onProgress), std::move(onFinished));
  };
}

TJobHost WindowJobs(IEditorView& view) {
  // The window's RunJob takes no progress callback, so onProgress is dropped here.
  return [&view](TJob::TWork work, TJob::TOnProgress, TJob::TOnFinished onFinished) {
    view.RunJob(std::move(work), std::move(onFinished));
  };
}

void RunEditJob(const TCommandContext& c, const QString& name, const TJobHost& host, TJob::TWork work,
                TJob::TOnFinished onFinished) {
  // Kept before the job starts: the files as they are before the edit.
  auto record = std::make_shared<TEditRecorder>(c, name);
  // The QPointer lets the finish callback notice a document destroyed while the job ran and skip
  // clearing its flag. The shared recorder lives on inside the callback until Finish.
  QPointer<TDocument> document = c.state.Document();
  document->SetChanging(true);
  host(std::move(work), nullptr, [document, record, finished = std::move(onFinished)](const TTransferResult& result) {
    if (document) document->SetChanging(false);
    record->Finish();
    if (finished) finished(result);
  });
}

bool ReportStopped(IQuestions& questions, const TTransferResult& result) {
  if (!result.cancelled) return false;
  LogFailure(result);
  questions.Message(QCoreApplication::translate("ombrelia", "操作已停止，文件没有修改"));
  return true;
}

void ReportResult(IQuestions& questions, const TTransferResult& result) {
  // A failure that carries a message is shown as an error with its cause. Anything else only logs
  // a cause and shows a message if there is one.
  if (ReportStopped(questions, result)) return;
  if (!result.ok && !result.message.empty())
    ShowFailure(questions, CoreText(result.message), result.error);
  else
    ShowResultMessage(questions, result);
}

void ReopenIfUnsaved(TCommandContext& context, const TTransferResult& result) {
  // The library is reopened only when the edits are unsaved, a library is still open and no
  // command holds the busy flag.
  if (!result.unsaved || !context.state.IsOpen() || context.state.Busy()) return;
  context.view.ReopenLibrary();
}

}  // namespace ombrelia::app
