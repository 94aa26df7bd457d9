// "新建" and "数据转换": new empty library files, and whole library files
// converted into packages or WZL libraries. Neither touches the open library.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "app/LogFile.h"
#include "app/commands/CommandSupport.h"
#include "app/dialogs/FileNames.h"
#include "transfers/ConvertFolder.h"
#include "transfers/ConvertLibrary.h"
#include "transfers/NewLibrary.h"

namespace ombrelia::app {

namespace {

const QString kConvertFailed = QStringLiteral("转换失败 ！！！");

TFileDialogOptions CreateFileDialog(TNewLibraryKind kind, const QString& lastName) {
  TFileDialogOptions options;
  switch (kind) {
    case nkWzl:
      options.title = QStringLiteral("创建Wzl文件");
      options.filter = QStringLiteral("传奇图片资源文件 (*.Wzl)");
      break;
    case nkPak:
      options.title = QStringLiteral("创建Pak文件");
      options.filter = QStringLiteral("[%1] 资源文件 (*.Pak)").arg(kMakerWebAddress);
      break;
    default:
      options.title = QStringLiteral("创建Wil文件");
      options.filter = QStringLiteral("传奇图片资源文件 (*.Wil)");
      break;
  }
  options.proposedName = FromUtf8(ProposedLibraryName(lastName.toStdString(), kind));
  options.defaultSuffix = QStringLiteral("Data");
  // An existing library is not replaced without a question; the question is
  // asked once the name is known (CreateNewLibrary).
  options.confirmOverwrite = false;
  return options;
}

// Shows a conversion in the dialog: the file counter, the file and image in
// the caption, the images of the file on the progress bar; lets the window
// handle pending events after every image.
class TDialogConvertProgress : public IConvertProgress {
public:
  explicit TDialogConvertProgress(TfrmConvertDlg& dialog) : m_Dialog(dialog) {}
  void BeginFile(const std::string& source, const std::string&, int number, int count) override {
    m_Dialog.LabelFileCount->setText(QStringLiteral("%1/%2").arg(number).arg(count));
    m_sName = QFileInfo(FromUtf8(source)).fileName();
    QCoreApplication::processEvents();
  }
  void Begin(int64_t total) override { m_Dialog.ShowFileProgress(m_sName, 0, int(total)); }
  void Step(int64_t done, int64_t total) override {
    m_Dialog.ShowFileProgress(m_sName, int(done), int(total));
    QCoreApplication::processEvents();
  }
  void SetName(const QString& name) { m_sName = name; }

private:
  TfrmConvertDlg& m_Dialog;
  QString m_sName;
};

void RunConversion(TCommandContext& c, TfrmConvertDlg& dialog, const TConvertChoice& choice) {
  AddLogSecret(choice.password);
  TConvertOptions options;
  options.kind = choice.kind;
  options.password = choice.password.toStdString();
  options.compression = choice.btEncr0 ? Compression::Zlib : Compression::None;
  options.settings = c.state.Settings;
  TDialogConvertProgress progress(dialog);
  TTransferResult result;
  if (!choice.folderMode) {
    dialog.LabelFileCount->setText(QStringLiteral("0/1"));
    progress.SetName(QFileInfo(choice.source).fileName());
    result = ConvertLibraryFile(choice.source.toStdString(), choice.target.toStdString(), options, &progress);
    if (result.ok) dialog.LabelFileCount->setText(QStringLiteral("1/1"));
    QCoreApplication::processEvents();
  } else {
    result = ConvertFolder(choice.source.toStdString(), choice.target.toStdString(), options, &progress);
    // A missing folder is asked for, with the focus in its field.
    if (result.message == msg::kNeedSourceFolder) dialog.EditFileDir->setFocus();
    if (result.message == msg::kNeedTargetFolder) dialog.EditSaveDir->setFocus();
  }
  dialog.WorkDone();
  // A conversion that failed names the file and the cause instead of
  // reporting success.
  if (!result.ok && result.message.empty() && !result.cancelled)
    ShowFailure(c.questions, kConvertFailed, result.error);
  else
    ShowResultMessage(c.questions, result);
}

}  // namespace

void CommandCreateFile(TCommandContext& c) {
  if (c.state.g_boBusy) return;
  TCommandRun run(c);
  const auto choice = c.dialogs.FrmCreateData->Ask();
  if (!choice) return;
  if (choice->kind == nkPak) AddLogSecret(choice->password);
  const auto answer = c.questions.SaveFile(CreateFileDialog(choice->kind, c.dialogs.sCreateFileName));
  if (!answer || answer->path.isEmpty()) return;
  c.dialogs.sCreateFileName = answer->path;
  const TConfirmOverwrite confirm = [&c](const std::string& question, const std::string& fileName) {
    return c.questions.Confirm(FromUtf8(question) + QLatin1Char('\n') + FromUtf8(fileName));
  };
  const TTransferResult result = CreateNewLibrary(choice->kind, answer->path.toStdString(), choice->bitCount,
                                                  choice->password.toStdString(), c.state.Settings, confirm);
  if (!result.ok && !result.message.empty())
    ShowFailure(c.questions, FromUtf8(result.message), result.error);
  else
    ShowResultMessage(c.questions, result);
}

void CommandConvert(TCommandContext& c) {
  if (c.state.g_boBusy) return;
  TCommandRun run(c);
  TfrmConvertDlg& dialog = *c.dialogs.frmConvertDlg;
  dialog.Open(c.questions, FromUtf8(c.state.Settings.Secrets.DefaultPassword),
              [&](const TConvertChoice& choice) { RunConversion(c, dialog, choice); });
}

}  // namespace ombrelia::app
