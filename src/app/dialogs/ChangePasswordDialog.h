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

class TFrmChangePassword : public TCommandDialog {
public:
  // password: the text of the field; backup: "备份原文件".
  using TRun = std::function<void(const QString& password, bool backup)>;
  explicit TFrmChangePassword(QWidget* parent = nullptr);

  void Open(TRun run);

  TPasswordEdit* EditPassword;
  QCheckBox* CheckBoxBack;
  QPushButton* BitBtnOK;

private:
  void BitBtnOKClick();
  TRun m_Run;
};

}  // namespace ombrelia::app
