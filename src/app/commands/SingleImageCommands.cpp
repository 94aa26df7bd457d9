// "导入", "导出" and "坐标": one picture into the library at the selected
// image, the selected image into one picture file, and the selected image's
// drawing offset.
#include <QCoreApplication>
#include <QFileInfo>

#include "app/LogFile.h"
#include "app/commands/CommandSupport.h"
#include "app/commands/EditRecorder.h"
#include "transfers/SingleTransfer.h"

namespace ombrelia::app {

void CommandImport(TCommandContext& c) {
  TGameImages& library = *c.state.Library();
  const int32_t n = SelectedIndex(c);
  int32_t shown = -1;
  TTransferResult result;
  {
    TCommandRun run(c);
    TFileDialogOptions options;
    options.filter = QCoreApplication::translate("ombrelia", "PNG文件 (*.PNG);;BMP文件 (*.bmp);;TGA文件 (*.TGA)");
    options.directory = c.state.g_sCurrentDir;
    if (const auto file = c.questions.OpenFile(options)) {
      // A picture that cannot be read ends the command without a message;
      // the cause goes to the error log.
      std::string error;
      auto picture = LoadSinglePicture(ToPath(file->path), library, &error);
      if (!picture && !error.empty()) WriteLogMsg(FromUtf8(error));
      if (picture) {
        if (const auto choice = c.dialogs.frmInPutDlg->Ask(library.ImageType() == t_Quilbrent)) {
          TEditRecorder record(c, QCoreApplication::translate("ombrelia", "导入"));
          result = ImportOnePicture(library, *picture, n, choice->mode, choice->x, choice->y, choice->btEncr0);
          shown = n;
        }
      }
    }
  }
  c.view.RefreshView(shown);
  ShowResultMessage(c.questions, result);
  ReopenIfUnsaved(c, result);
}

void CommandExport(TCommandContext& c) {
  TGameImages& library = *c.state.Library();
  const int32_t n = SelectedIndex(c);
  if (n < 0 || n >= library.ImageCount()) return;
  TCommandRun run(c);
  TDialogSet& dialogs = c.dialogs;
  TFileDialogOptions options;
  options.title = QCoreApplication::translate("ombrelia", "保存为图片文件");
  options.filter = QCoreApplication::translate("ombrelia", "PNG 文件 (*.PNG);;BMP 文件 (*.BMP);;TGA 文件 (*.TGA)");
  options.filterIndex = dialogs.nExportFileType;
  options.directory = dialogs.sExportFolder;
  options.proposedName = FromUtf8(ProposedExportName(n, dialogs.nExportFileType));
  options.confirmOverwrite = true;
  const auto answer = c.questions.SaveFile(options);
  if (!answer) return;
  // The file type decides the format; the name is always the image number
  // in the chosen folder.
  dialogs.nExportFileType = answer->filterIndex;
  dialogs.sExportFolder = QFileInfo(answer->path).absolutePath();
  static constexpr TImageFormat kFormats[] = {ifPNG, ifBMP, ifTGA};
  const TImageFormat format = answer->filterIndex >= 0 && answer->filterIndex < 3 ? kFormats[answer->filterIndex] : ifBMP;
  const TTransferResult result = ExportOneImage(library, n, ToPath(dialogs.sExportFolder), format);
  ReportResult(c.questions, result);
}

void CommandOffset(TCommandContext& c) {
  TGameImages& library = *c.state.Library();
  const int32_t n = SelectedIndex(c);
  TTransferResult result;
  {
    TCommandRun run(c);
    const auto current = GetImageOffset(library, n);
    if (!current) return;
    const auto offset = c.dialogs.frmXYDlg->Ask(*current);
    if (!offset) return;
    result = SetImageOffset(library, n, *offset);
    if (result.ok) RecordOffsetEdit(c, n, *current, *offset);
  }
  // The status bar shows the new offset at once.
  if (result.ok) c.view.RefreshView(n);
  ShowResultMessage(c.questions, result);
}

}  // namespace ombrelia::app
