// "批量导入", "批量导出" and "删除": commands on a range of images, each with
// a dialog that stays open with its progress while the work runs.
#include <QEventLoop>
#include <algorithm>
#include <QTimer>

#include "app/commands/CommandSupport.h"
#include "app/commands/EditRecorder.h"
#include "transfers/BatchExport.h"
#include "transfers/BatchImport.h"
#include "transfers/DeleteImages.h"

namespace ombrelia::app {

void CommandImportMany(TCommandContext& c) {
  if (c.state.g_boBusy || !c.state.IsOpen()) return;
  TGameImages& library = *c.state.Library();
  TfrmInPutManyDlg& dialog = *c.dialogs.frmInPutManyDlg;
  TTransferResult result;
  {
    TCommandRun run(c);
    dialog.Open(c.state.g_nSelIndex, library.ImageCount(), library.ImageType() == t_Quilbrent, c.questions,
                [&](const TBatchImportOptions& options) {
                  {
                    TEditRecorder record(c, QStringLiteral("批量导入"));
                    result = BatchImport(library, options, &dialog.Progress());
                  }
                  if (!result.ok && !result.message.empty())
                    ShowFailure(c.questions, FromUtf8(result.message), result.error);
                  else
                    ShowResultMessage(c.questions, result);
                });
  }
  c.view.RefreshView(c.state.g_nSelIndex);
  ReopenIfUnsaved(c, result);
}

namespace {

// Runs the export workers and shows their progress every 500 ms until all
// have ended. False when nothing was started.
bool RunBatchExport(TCommandContext& c, TfrmOutPutDlg& dialog, const TExportManyChoice& choice) {
  if (choice.folder.isEmpty()) {
    c.questions.Message(QStringLiteral("需要设置导出的文件目录 ！！！"));
    dialog.EditFileDir->setFocus();
    return false;
  }
  TBatchExport batch(*c.state.Library(), ToPath(choice.folder), choice.format);
  std::string error;
  if (!batch.Start(choice.first, choice.last, &error)) {
    ShowFailure(c.questions, FromUtf8(msg::kExportFailed), error);
    return false;
  }
  QProgressBar* bar = dialog.ProgressBar();
  bar->setRange(0, int(batch.Total()));
  bar->setValue(0);
  QEventLoop loop;
  QTimer timer;
  timer.setInterval(500);
  QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
    bar->setValue(int(batch.Handled()));
    if (!batch.Running()) loop.quit();
  });
  timer.start();
  loop.exec();
  timer.stop();
  const TTransferResult result = batch.Finish();
  bar->setValue(int(batch.Handled()));
  if (result.failed > 0)
    ShowFailure(c.questions,
                QStringLiteral("%1\n%2 张图片未能写入").arg(FromUtf8(result.message)).arg(result.failed),
                result.error);
  else
    ShowResultMessage(c.questions, result);
  return true;
}

}  // namespace

void CommandExportMany(TCommandContext& c) {
  if (c.state.g_boBusy || !c.state.IsOpen()) return;
  TfrmOutPutDlg& dialog = *c.dialogs.frmOutPutDlg;
  TCommandRun run(c);
  dialog.Open(c.state.g_nSelIndex, c.state.Library()->ImageCount() - 1, c.questions,
              [&](const TExportManyChoice& choice) { return RunBatchExport(c, dialog, choice); });
}

void CommandDelete(TCommandContext& c) {
  if (c.state.g_boBusy || !c.state.IsOpen()) return;
  TGameImages& library = *c.state.Library();
  TfrmDelDlg& dialog = *c.dialogs.frmDelDlg;
  TTransferResult result;
  {
    TCommandRun run(c);
    dialog.Open(c.state.g_nSelIndex, [&](const TDeleteChoice& choice) {
      {
        TEditRecorder record(c, QStringLiteral("删除"));
        result = DeleteImages(library, choice.first, choice.last, choice.mode, c.state.g_nSelIndex, &dialog.Progress());
      }
      // The selected position stays when its image was removed: it shows the
      // image that moved there, or the last one; none once the library is empty.
      if (result.selection && *result.selection < 0)
        c.state.g_nSelIndex = std::min(c.state.g_nSelIndex, library.ImageCount() - 1);
      else if (result.selection)
        c.state.g_nSelIndex = *result.selection;
      if (!result.ok && !result.message.empty())
        ShowFailure(c.questions, FromUtf8(result.message), result.error);
      else
        ShowResultMessage(c.questions, result);
    });
  }
  c.view.RefreshView(c.state.g_nSelIndex);
  ReopenIfUnsaved(c, result);
}

}  // namespace ombrelia::app
