// "新建" and "数据转换": new empty library files, and whole library files
// converted into packages or WZL libraries. Neither touches the open library.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "app/LogFile.h"
#include "app/commands/CommandSupport.h"
#include "app/dialogs/FileNames.h"
#include "transfers/ConvertLibrary.h"
#include "transfers/NewLibrary.h"

namespace ombrelia::app {

namespace {

const QString kConvertOk = QStringLiteral("转换成功 ！！！");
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

// Converts one file with the dialog showing its progress. False (the
// failure shown) when the source is missing or the conversion failed.
bool ConvertOne(TCommandContext& c, TfrmConvertDlg& dialog, const TConvertChoice& choice, const QString& source,
                const QString& target) {
  const TConvertProgress progress = [&dialog](const std::string& name, int done, int total) {
    dialog.ShowFileProgress(FromUtf8(name), done, total);
    QCoreApplication::processEvents();
  };
  try {
    if (!ConvertFile(source.toStdString(), target.toStdString(), choice.password.toStdString(), choice.kind,
                     choice.btEncr0, c.state.Settings, progress)) {
      ShowFailure(c.questions, kConvertFailed, source.toStdString() + ": 文件不存在");
      return false;
    }
  } catch (const std::exception& e) {
    ShowFailure(c.questions, kConvertFailed, source.toStdString() + ": " + e.what());
    return false;
  }
  return true;
}

void RunConversion(TCommandContext& c, TfrmConvertDlg& dialog, const TConvertChoice& choice) {
  AddLogSecret(choice.password);
  if (!choice.folderMode) {
    dialog.LabelFileCount->setText(QStringLiteral("0/1"));
    if (!ConvertOne(c, dialog, choice, choice.source, choice.target)) return;
    dialog.LabelFileCount->setText(QStringLiteral("1/1"));
    QCoreApplication::processEvents();
    c.questions.Message(kConvertOk);
    return;
  }
  if (choice.source.isEmpty() || !QFileInfo(choice.source).isDir()) {
    c.questions.Message(QStringLiteral("需要设置转换的文件目录 ！！！"));
    dialog.EditFileDir->setFocus();
    return;
  }
  if (choice.target.isEmpty() || !QFileInfo(choice.target).isDir()) {
    c.questions.Message(QStringLiteral("需要设置新文件的保存目录 ！！！"));
    dialog.EditSaveDir->setFocus();
    return;
  }
  const std::vector<std::string> sources = FindSourceFiles(choice.source.toStdString(), choice.kind);
  QCoreApplication::processEvents();
  const int count = int(sources.size());
  for (int i = 0; i < count; ++i) {
    dialog.LabelFileCount->setText(QStringLiteral("%1/%2").arg(i + 1).arg(count));
    QCoreApplication::processEvents();
    const QString target = FromUtf8(ConvertTargetName(choice.target.toStdString(), sources[size_t(i)], choice.kind));
    // A failure ends the folder: the files after it are not converted.
    if (!ConvertOne(c, dialog, choice, FromUtf8(sources[size_t(i)]), target)) return;
    QCoreApplication::processEvents();
  }
  c.questions.Message(kConvertOk);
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
