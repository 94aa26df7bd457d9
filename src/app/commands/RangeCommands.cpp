// "批量导入", "批量导出" and "删除": commands on a range of images, each with
// a dialog that stays open with its progress while the work runs as its job.
#include <QCoreApplication>
#include <algorithm>

#include "app/commands/CommandWork.h"
#include "transfers/BatchExport.h"
#include "transfers/DeleteImages.h"

namespace ombrelia::app {

// Runs batch import, batch export and range deletion as jobs on the host given; each reports its
// result through the questions interface and then calls the optional done callback. ImportMany and
// DeleteRange go through RunEditJob so their writes become one undo step under the named edit,
// while ExportMany only writes picture files and calls the host directly. The Command functions
// open the matching dialog, hand it a DialogJobs host and close it from done; import and delete
// refresh the view and reopen an unsaved library only after the TCommandRun scope has ended.
void ImportMany(const TCommandContext& c, const TBatchImportOptions& options, const TJobHost& host,
                TJob::TOnFinished done) {
  TGameImages* library = c.state.Library();
  RunEditJob(
      c, QCoreApplication::translate("ombrelia", "批量导入"), host,
      [library, options](IProgress& progress) { return BatchImport(*library, options, &progress); },
      [c, done = std::move(done)](const TTransferResult& result) {
        ReportResult(c.questions, result);
        if (done) done(result);
      });
}

void CommandImportMany(TCommandContext& c) {
  const TGameImages& library = *c.state.Library();
  TfrmInPutManyDlg& dialog = *c.dialogs.frmInPutManyDlg;
  TTransferResult result;
  {
    // Scoped so the busy flag is cleared before the view is refreshed and ReopenIfUnsaved runs.
    TCommandRun run(c);
    dialog.Open(SelectedIndex(c), library.ImageCount(), library.ImageType() == t_Quilbrent, c.questions,
                [&](const TBatchImportOptions& options) {
                  ImportMany(c, options, DialogJobs(dialog), [&](const TTransferResult& r) {
                    // Keeps the job's outcome past the dialog; when no job ran it stays
                    // default-constructed.
                    result = r;
                    dialog.accept();
                  });
                });
  }
  c.view.RefreshView(SelectedIndex(c));
  ReopenIfUnsaved(c, result);
}

// An export refused before any image was tried: not ok, not cancelled, every count zero, yet an
// error text. Example: done 0, skipped 0, failed 0 with an error gives true; failed 1 gives false.
bool ExportRefused(const TTransferResult& r) {
  return !r.ok && !r.cancelled && r.done == 0 && r.skipped == 0 && r.failed == 0 && !r.error.empty();
}

namespace {

void ReportBatchExport(const TCommandContext& c, const TTransferResult& result) {
  // A cancellation is reported as stopped even when some images also failed.
  if (result.cancelled)
    ShowFailure(c.questions, QCoreApplication::translate("ombrelia", "图片导出已停止"), result.error);
  else if (ExportRefused(result))
    ShowFailure(c.questions, CoreText(msg::kExportFailed), result.error);
  else if (result.failed > 0)
    ShowFailure(c.questions,
                QCoreApplication::translate("ombrelia", "%1\n%2 张图片未能写入").arg(CoreText(result.message)).arg(result.failed),
                result.error);
  else
    ShowResultMessage(c.questions, result);
}

}  // namespace

void ExportMany(const TCommandContext& c, const TExportManyChoice& choice, const TJobHost& host,
                TJob::TOnFinished done) {
  TGameImages* library = c.state.Library();
  const std::filesystem::path folder = ToPath(choice.folder);
  host(
      [library, folder, choice](IProgress& progress) {
        return ExportImages(*library, folder, choice.format, choice.first, choice.last, &progress);
      },
      nullptr,
      [c, done = std::move(done)](const TTransferResult& result) {
        ReportBatchExport(c, result);
        if (done) done(result);
      });
}

void CommandExportMany(TCommandContext& c) {
  TfrmOutPutDlg& dialog = *c.dialogs.frmOutPutDlg;
  TCommandRun run(c);
  // The dialog does not close while the job works, so the job ends within Open.
  dialog.Open(SelectedIndex(c), c.state.Library()->ImageCount() - 1, c.questions,
              [&](const TExportManyChoice& choice) {
                ExportMany(c, choice, DialogJobs(dialog), [&dialog](const TTransferResult& result) {
                  // A refused export leaves the dialog open for another
                  // choice, unless the user already asked to leave.
                  if (!ExportRefused(result) || dialog.CancelPressed()) dialog.accept();
                });
              });
}

void DeleteRange(const TCommandContext& c, const TDeleteChoice& choice, const TJobHost& host, TJob::TOnFinished done) {
  TGameImages* library = c.state.Library();
  // Read before the job runs and passed to it, since the deletion may move the images behind it.
  const int32_t selected = SelectedIndex(c);
  RunEditJob(
      c, QCoreApplication::translate("ombrelia", "删除"), host,
      [library, choice, selected](IProgress& progress) {
        return DeleteImages(*library, choice.first, choice.last, choice.mode, selected, &progress);
      },
      [c, library, selected, done = std::move(done)](const TTransferResult& result) {
        // The selected position stays when its image was removed: it shows
        // the image that moved there, or the last one; none once the
        // library is empty.
        if (result.selection && *result.selection < 0)
          SelectImage(c, std::min(selected, library->ImageCount() - 1));
        else if (result.selection)
          SelectImage(c, *result.selection);
        // The selection is set before the report; for example, a negative selection with 7
        // selected and 5 images left picks 4, and an emptied library gives min(7, -1) = -1.
        ReportResult(c.questions, result);
        if (done) done(result);
      });
}

void CommandDelete(TCommandContext& c) {
  TfrmDelDlg& dialog = *c.dialogs.frmDelDlg;
  TTransferResult result;
  {
    TCommandRun run(c);
    dialog.Open(SelectedIndex(c), [&](const TDeleteChoice& choice) {
      DeleteRange(c, choice, DialogJobs(dialog), [&](const TTransferResult& r) {
        result = r;
        dialog.accept();
      });
    });
  }
  // As in CommandImportMany, refresh and reopen come after the run's scope.
  c.view.RefreshView(SelectedIndex(c));
  ReopenIfUnsaved(c, result);
}

}  // namespace ombrelia::app
