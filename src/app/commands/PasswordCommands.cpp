// "密码管理" and "密码更改": the package password list in its window, and
// the open package's password changed with the list kept up to date.
#include "app/LogFile.h"
#include <QCoreApplication>
#include <QPointer>

#include "app/commands/CommandWork.h"
#include "transfers/PasswordChange.h"

namespace ombrelia::app {

namespace {

// Stopped or failed: nothing was changed, neither the package nor its
// backup nor the list. The list is written after every change, also when no
// entry names the package.
void ReportPasswordChange(const TCommandContext& c, TPakPasswordList& list, const TTransferResult& result) {
  if (ReportStopped(c.questions, result)) return;
  if (!result.ok) {
    ShowFailure(c.questions, QCoreApplication::translate("ombrelia", "密码修改失败，密码没有修改 ！！！"), result.error);
    return;
  }
  if (!list.SavePakPasswords()) {
    ShowFailure(c.questions, QCoreApplication::translate("ombrelia", "密码已修改，但密码文件保存失败 ！！！"),
                list.DefaultFile().string());
    return;
  }
  ShowResultMessage(c.questions, result);
}

}  // namespace

void ChangePassword(const TCommandContext& c, const TChangePasswordChoice& choice, const TJobHost& host,
                    TJob::TOnFinished done) {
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
  const QString password = choice.password.isEmpty() ? FromUtf8(defaultPassword) : choice.password;
  AddLogSecret(password);  // an error line must never show it

  TPasswordChange change;
  change.newPassword = password.toStdString();
  change.backup = choice.backup;
  change.defaultPassword = defaultPassword;
  TPakPasswordList* list = &c.state.g_PakPasswordList;
  // Nothing else reads the package while the job writes it anew.
  QPointer<TDocument> document = c.state.Document();
  document->SetChanging(true);
  host(
      [library, change, list](IProgress& progress) -> TTransferResult {
        return ChangePackagePassword(*library, change, list, &progress);
      },
      nullptr,
      [c, list, document, done = std::move(done)](const TTransferResult& result) {
        if (document) document->SetChanging(false);
        // The package is written anew: files kept from earlier edits would
        // put the old password back with them (the change keeps its own backup).
        if (result.ok && document) {
          document->History().Clear();
          document->HistoryChanged();
        }
        ReportPasswordChange(c, *list, result);
        if (done) done(result);
      });
}

void CommandPasswordList(TCommandContext& c) {
  TCommandRun run(c);
  c.dialogs.FrmPassword->Open(c.state.g_PakPasswordList, c.questions,
                              FromUtf8(c.state.Settings.Secrets.DefaultPassword));
}

void CommandChangePassword(TCommandContext& c) {
  TCommandRun run(c);
  TFrmChangePassword& dialog = *c.dialogs.FrmChangePassword;
  dialog.Open(FromUtf8(c.state.Settings.Secrets.DefaultPassword),
              [&](const TChangePasswordChoice& choice) { ChangePassword(c, choice, DialogJobs(dialog), nullptr); });
}

}  // namespace ombrelia::app
