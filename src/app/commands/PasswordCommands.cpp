// "密码管理" and "密码更改": the package password list in its window, and
// the open package's password changed with the list kept up to date.
#include <QFile>

#include "app/LogFile.h"
#include "app/commands/CommandSupport.h"
#include "core/StringUtil.h"
#include "formats/Quilbrent.h"

namespace ombrelia::app {

namespace {

// The file-name part of a listed name (the launcher writes Windows paths).
std::string NamePart(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A backup that was begun but not finished may hold a part of the package;
// it is removed unless it is a whole copy.
void RemoveIncompleteBackup(const QString& package) {
  QFile backup(package + QStringLiteral(".bak"));
  QFile original(package);
  if (!backup.exists()) return;
  if (backup.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly) && backup.readAll() == original.readAll())
    return;
  backup.close();
  backup.remove();
}

// The package's own progress events, put back however the change ends.
class TProgressEventsSwap {
public:
  TProgressEventsSwap(TGameImages& library, TProgressBarDelegate& progress, int32_t total)
      : m_Library(library), m_Begin(library.FOnBeginRead), m_Read(library.FOnRead), m_End(library.FOnEndRead) {
    m_Library.FOnBeginRead = [&progress, total](TGameImages&) { progress.Begin(total); };
    m_Library.FOnRead = [&progress](TGameImages&) { progress.Advance(); };
    m_Library.FOnEndRead = [&progress](TGameImages&) { progress.End(); };
  }
  ~TProgressEventsSwap() {
    m_Library.FOnBeginRead = m_Begin;
    m_Library.FOnRead = m_Read;
    m_Library.FOnEndRead = m_End;
  }
  TProgressEventsSwap(const TProgressEventsSwap&) = delete;
  TProgressEventsSwap& operator=(const TProgressEventsSwap&) = delete;

private:
  TGameImages& m_Library;
  TNotifyEvent m_Begin, m_Read, m_End;
};

void ChangeOpenPackagePassword(TCommandContext& c, TFrmChangePassword& dialog, const QString& typed, bool backup) {
  TGameImages* library = c.state.Library();
  if (!library) {
    c.questions.Message(QStringLiteral("请先打开一个Pak补丁！！！"));
    return;
  }
  auto* package = dynamic_cast<TQuilbrent*>(library);
  if (library->ImageType() != t_Quilbrent || !package) {
    c.questions.Message(QStringLiteral("必须是Pak补丁才可以改密码！！！"));
    return;
  }
  const QString defaultPassword = FromUtf8(c.state.Settings.Secrets.DefaultPassword);
  const QString password = typed.isEmpty() ? defaultPassword : typed;
  AddLogSecret(password);  // an error line must never show it
  dialog.EditPassword->setText(password);
  const QString fileName = FromUtf8(package->FileName());

  bool changed = false;
  try {
    TProgressEventsSwap events(*package, dialog.Progress(), package->ImageCount());
    changed = package->ChangePassword(password.toStdString(), backup);
  } catch (const std::exception& e) {
    ShowFailure(c.questions, QStringLiteral("密码修改失败 ！！！"), fileName.toStdString() + ": " + e.what());
    return;
  }
  if (!changed) {
    // Nothing was changed: the list keeps the package's old password.
    if (backup) {
      RemoveIncompleteBackup(fileName);
      ShowFailure(c.questions, QStringLiteral("备份原文件失败，密码没有修改 ！！！"),
                  fileName.toStdString() + ".bak");
    } else {
      ShowFailure(c.questions, QStringLiteral("密码修改失败 ！！！"), NotWritableError(*package));
    }
    return;
  }

  // The first entry of the package's file name takes the new password; a
  // package that is not listed is not added.
  TPakPasswordList& list = c.state.g_PakPasswordList;
  const std::string name = NamePart(package->FileName());
  for (TPakPassword& entry : list.Entries()) {
    if (!SameText(NamePart(entry.sFileName), name)) continue;
    entry.sPassWord = password.toStdString();
    break;
  }
  if (!list.SavePakPasswords()) {
    ShowFailure(c.questions, QStringLiteral("修改完成，但密码文件保存失败 ！！！"), list.DefaultFile().string());
    return;
  }
  c.questions.Message(QStringLiteral("修改完成！！！"));
}

}  // namespace

void CommandPasswordList(TCommandContext& c) {
  if (c.state.g_boBusy) return;
  TCommandRun run(c);
  c.dialogs.FrmPassword->Open(c.state.g_PakPasswordList, c.questions,
                              FromUtf8(c.state.Settings.Secrets.DefaultPassword));
}

void CommandChangePassword(TCommandContext& c) {
  if (c.state.g_boBusy || !c.state.IsOpen()) return;
  TCommandRun run(c);
  TFrmChangePassword& dialog = *c.dialogs.FrmChangePassword;
  dialog.Open([&](const QString& password, bool backup) { ChangeOpenPackagePassword(c, dialog, password, backup); });
}

}  // namespace ombrelia::app
