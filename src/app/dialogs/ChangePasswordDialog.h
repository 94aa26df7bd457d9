// "Pak文件密码修改": the new password of the open package and whether the
// package is copied to a ".bak" file first. Pressing "开始修改" hands both
// to the command, which changes the password as a job of the dialog: its
// progress bar moves, the button is disabled, Esc stops the change and the
// dialog refuses to close meanwhile.
#pragma once

#include <QCheckBox>
#include <QPushButton>
#include <functional>

#include "app/dialogs/CommandDialog.h"
#include "app/dialogs/PasswordEdit.h"

namespace ombrelia::app {

struct TChangePasswordChoice {
  QString password;    // the default one when typed empty
  bool backup = true;  // "备份原文件"
};

class TFrmChangePassword : public TCommandDialog {
public:
  using TRun = std::function<void(const TChangePasswordChoice&)>;
  explicit TFrmChangePassword(QWidget* parent = nullptr);

  // run is called on "开始修改"; an empty field takes defaultPassword
  // (shown in the field).
  void Open(const QString& defaultPassword, TRun run);

private:
  TPasswordEdit* m_PasswordEdit = nullptr;  // named "EditPassword"
  QCheckBox* m_BackupCheck = nullptr;  // named "CheckBoxBack"
  QPushButton* m_StartButton = nullptr;  // named "BitBtnOK"

  void BitBtnOKClick();
  TRun m_Run;
  QString m_sDefaultPassword;
};

}  // namespace ombrelia::app
