// "批量导入", "批量导出" and "删除": commands on a range of images, each with
// a dialog that stays open with its progress while the work runs as its job.
#include <algorithm>
#include <QCoreApplication>


#include "app/commands/CommandSupport.h"
#include "app/commands/EditRecorder.h"
#include "transfers/BatchExport.h"
#include "transfers/BatchImport.h"
#include "transfers/DeleteImages.h"

namespace ombrelia::app {

void CommandImportMany(TCommandContext& c) {
  TGameImages& library = *c.state.Library();
  TfrmInPutManyDlg& dialog = *c.dialogs.frmInPutManyDlg;
  TTransferResult result;
  {
    TCommandRun run(c);
    dialog.Open(SelectedIndex(c), library.ImageCount(), library.ImageType() == t_Quilbrent, c.questions,
                [&](const TBatchImportOptions& options) {
                  RunEditJob(
                      c, QCoreApplication::translate("ombrelia", "批量导入"), DialogJobs(dialog),
                      [&library, options](IProgress& progress) { return BatchImport(library, options, &progress); },
                      [&](const TTransferResult& r) {
                        result = r;
                        ReportResult(c.questions, result);
                        dialog.accept();
                      });
                });
  }
  c.view.RefreshView(SelectedIndex(c));
  ReopenIfUnsaved(c, result);
}

namespace {

// An export that was refused before it began: nothing was handled.
bool Refused(const TTransferResult& r) {
  return !r.ok && !r.cancelled && r.done == 0 && r.skipped == 0 && r.failed == 0 && !r.error.empty();
}

void ReportBatchExport(TCommandContext& c, const TTransferResult& result) {
  if (result.cancelled)
    ShowFailure(c.questions, QCoreApplication::translate("ombrelia", "图片导出已停止"), result.error);
  else if (Refused(result))
    ShowFailure(c.questions, CoreText(msg::kExportFailed), result.error);
  else if (result.failed > 0)
    ShowFailure(c.questions,
                QCoreApplication::translate("ombrelia", "%1\n%2 张图片未能写入").arg(CoreText(result.message)).arg(result.failed),
                result.error);
  else
    ShowResultMessage(c.questions, result);
}

// Starts the export of the choice as a job whose progress the dialog shows;
// when it has ended the dialog closes, or stays open and idle when the export
// was refused before it began.
void StartBatchExport(TCommandContext& c, TfrmOutPutDlg& dialog, const TExportManyChoice& choice) {
  if (choice.folder.isEmpty()) {
    c.questions.Message(QCoreApplication::translate("ombrelia", "需要设置导出的文件目录 ！！！"));
    dialog.EditFileDir->setFocus();
    return;
  }
  TGameImages& library = *c.state.Library();
  const std::filesystem::path folder = ToPath(choice.folder);
  QProgressBar* bar = dialog.ProgressBar();
  bar->setRange(0, int(choice.last - choice.first + 1));
  bar->setValue(0);
  dialog.RunJob(
      [&library, folder, choice](IProgress& progress) {
        return ExportImages(library, folder, choice.format, choice.first, choice.last, &progress);
      },
      [bar](int64_t done, int64_t) { bar->setValue(int(done)); },
      [&c, &dialog](const TTransferResult& result) {
        ReportBatchExport(c, result);
        // A refused export leaves the dialog open for another choice,
        // unless the user already asked to leave.
        if (!Refused(result) || dialog.CancelPressed()) dialog.accept();
      });
}

}  // namespace

void CommandExportMany(TCommandContext& c) {
  TfrmOutPutDlg& dialog = *c.dialogs.frmOutPutDlg;
  TCommandRun run(c);
  // The dialog does not close while the job works, so the job ends within Open.
  dialog.Open(SelectedIndex(c), c.state.Library()->ImageCount() - 1, c.questions,
              [&](const TExportManyChoice& choice) { StartBatchExport(c, dialog, choice); });
}

void CommandDelete(TCommandContext& c) {
  TGameImages& library = *c.state.Library();
  TfrmDelDlg& dialog = *c.dialogs.frmDelDlg;
  TTransferResult result;
  {
    TCommandRun run(c);
    dialog.Open(SelectedIndex(c), [&](const TDeleteChoice& choice) {
      const int32_t selected = SelectedIndex(c);
      RunEditJob(
          c, QCoreApplication::translate("ombrelia", "删除"), DialogJobs(dialog),
          [&library, choice, selected](IProgress& progress) {
            return DeleteImages(library, choice.first, choice.last, choice.mode, selected, &progress);
          },
          [&, selected](const TTransferResult& r) {
            result = r;
            // The selected position stays when its image was removed: it shows
            // the image that moved there, or the last one; none once the
            // library is empty.
            if (result.selection && *result.selection < 0)
              SelectImage(c, std::min(selected, library.ImageCount() - 1));
            else if (result.selection)
              SelectImage(c, *result.selection);
            ReportResult(c.questions, result);
            dialog.accept();
          });
    });
  }
  c.view.RefreshView(SelectedIndex(c));
  ReopenIfUnsaved(c, result);
}

}  // namespace ombrelia::app
