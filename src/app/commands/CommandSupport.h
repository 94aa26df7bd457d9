// What the commands share: the busy bracket around a command, turning the
// transfer layer's texts and results into what the window shows, and
// reopening a library whose edits could not be written.
#pragma once

#include <QString>
#include <filesystem>
#include <functional>
#include <string>

#include "app/CoreTexts.h"
#include "app/commands/Commands.h"
#include "app/commands/DialogSet.h"
#include "transfers/Transfer.h"

namespace ombrelia::app {

// Sets the busy flag for the whole command (the window greys its buttons);
// clears it on every way out (they come back).
class TCommandRun : public TBusyGuard {
public:
  explicit TCommandRun(const TCommandContext& context) : TBusyGuard(context.state) {}
};

// The image number of the grid's current cell in the open library.
inline int32_t SelectedIndex(const TCommandContext& c) { return c.state.Document()->Selection().Index(); }
// Makes image index (none: -1) the grid's current cell and its only
// selection, after an edit moved the image shown.
void SelectImage(const TCommandContext& c, int32_t index);

// Where a job runs and shows its progress: a command dialog's RunJob (with
// onProgress, when given, instead of its bar's count) or the window's
// (IEditorView::RunJob: its bar shows the count, onProgress is not called).
using TJobHost = std::function<void(TJob::TWork, TJob::TOnProgress, TJob::TOnFinished)>;
TJobHost DialogJobs(TCommandDialog& dialog);
TJobHost WindowJobs(IEditorView& view);

// Runs an edit of the open library as a job of host: the files the edit
// replaces are kept for "撤销" under name, nothing else reads the library
// while the job changes it, and once the job has ended the edit is recorded
// and onFinished gets the result. The caller holds the busy flag until then.
void RunEditJob(const TCommandContext& c, const QString& name, const TJobHost& host, TJob::TWork work,
                TJob::TOnFinished onFinished);

// A command the user stopped: says that nothing was changed and returns
// true; false for any other result.
bool ReportStopped(IQuestions& questions, const TTransferResult& result);
// The result of a command: stopped, failed (with its cause) or its message.
void ReportResult(IQuestions& questions, const TTransferResult& result);

inline QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }
inline std::filesystem::path ToPath(const QString& text) { return std::filesystem::path(text.toStdString()); }

// Writes the cause of a failed result (if any) to the error log.
void LogFailure(const TTransferResult& result);

// The result's message in the commands' message box, when it has one; the
// cause of a failure goes to the error log.
void ShowResultMessage(IQuestions& questions, const TTransferResult& result);

// A failure with its cause under the text: "图片导出失败 ！！！" and then the
// file and what went wrong; the cause also goes to the error log.
void ShowFailure(IQuestions& questions, const QString& text, const std::string& cause);

// After a command whose edits are in memory but not in the files (the write
// failed), the library is opened again from its files so that what the
// window shows is what is stored. Call once the busy flag is clear.
void ReopenIfUnsaved(TCommandContext& context, const TTransferResult& result);

}  // namespace ombrelia::app
