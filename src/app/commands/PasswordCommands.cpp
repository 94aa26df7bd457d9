// "密码管理" and "密码更改": the package password list in its window, and
// the open package's password changed with the list kept up to date.
#include "app/LogFile.h"
#include <QCoreApplication>
#include <QPointer>

#include "app/commands/CommandSupport.h"
#include "transfers/PasswordChange.h"

namespace ombrelia::app {

namespace {

void ChangeOpenPackagePassword(TCommandContext& c, TFrmChangePassword& dialog, const QString& typed, bool backup) {
  TGameImages* library = c.state.Library();
  if (!library) {
    c.questions.Message(QCoreApplication::translate("ombrelia", "请先打开一个Pak补丁！！！"));
    return;
  }
  if (!library->TakesPassword()) {
    c.questions.Message(QCoreApplication::translate("ombrelia", "必须是Pak补丁才可以改密码！！！"));
    return;
  }
  const std::string& defaultPassword = c.state.Settings.Secrets.DefaultPassword;
  const QString password = typed.isEmpty() ? FromUtf8(defaultPassword) : typed;
  AddLogSecret(password);  // an error line must never show it
  dialog.EditPassword->setText(password);

  TPasswordChange change;
  change.newPassword = password.toStdString();
  change.backup = backup;
  change.defaultPassword = defaultPassword;
  TPakPasswordList* list = &c.state.g_PakPasswordList;
  // Nothing else reads the package while the job writes it anew.
  QPointer<TDocument> document = c.state.Document();
  document->SetChanging(true);
  dialog.RunJob(
      [library, change, list](IProgress& progress) -> TTransferResult {
        return ChangePackagePassword(*library, change, list, &progress);
      },
      nullptr,
      [c, list, document](const TTransferResult& result) {
        if (document) document->SetChanging(false);
        // The package is written anew: files kept from an earlier edit would
        // put the old password back with them (the change keeps its own backup).
        if (result.ok && document) document->SetLastEdit(nullptr);
        // Stopped or failed: nothing was changed, neither the package nor its
        // backup nor the list.
        if (ReportStopped(c.questions, result)) return;
        if (!result.ok) {
          ShowFailure(c.questions, QCoreApplication::translate("ombrelia", "密码修改失败，密码没有修改 ！！！"), result.error);
          return;
        }
        // The list is written after every change, also when no entry names
        // the package.
        if (!list->SavePakPasswords()) {
          ShowFailure(c.questions, QCoreApplication::translate("ombrelia", "密码已修改，但密码文件保存失败 ！！！"),
                      list->DefaultFile().string());
          return;
        }
        ShowResultMessage(c.questions, result);
      });
}

}  // namespace

void CommandPasswordList(TCommandContext& c) {
  TCommandRun run(c);
  c.dialogs.FrmPassword->Open(c.state.g_PakPasswordList, c.questions,
                              FromUtf8(c.state.Settings.Secrets.DefaultPassword));
}

void CommandChangePassword(TCommandContext& c) {
  TCommandRun run(c);
  TFrmChangePassword& dialog = *c.dialogs.FrmChangePassword;
  dialog.Open([&](const QString& password, bool backup) { ChangeOpenPackagePassword(c, dialog, password, backup); });
}

}  // namespace ombrelia::app
