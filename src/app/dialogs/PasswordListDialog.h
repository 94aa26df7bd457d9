// "Pak补丁密码管理": the package password list ("Pak.txt") in a grid of
// number, file and password. "增加" adds a row for a picked package, "清空"
// and "导入" replace the list in memory (without writing "Pak.txt"), "保存"
// takes the grid as the new list, gives rows without a password the default
// password, writes "Pak.txt" and closes. The password column is masked until
// the user switches on "显示密码".
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QTableWidget>

#include "app/Questions.h"
#include "formats/PakPasswordList.h"

namespace ombrelia::app {

class TPasswordColumnDelegate;

class TFrmPassword : public QDialog {
public:
  explicit TFrmPassword(QWidget* parent = nullptr);

  // Fills the grid from list and shows the window modally. defaultPassword
  // fills the empty passwords on "保存".
  void Open(TPakPasswordList& list, IQuestions& questions, const QString& defaultPassword);

  // The grid from the list: one row per entry, numbered from 0.
  void RefStringGrid();
  bool PasswordsShown() const;

private:
  QTableWidget* m_Table = nullptr;  // named "StringGridPak"
  QPushButton* m_AddButton = nullptr;  // named "ButtonPasswordAdd"
  QPushButton* m_ClearButton = nullptr;  // named "ButtonPasswordClear"
  QPushButton* m_LoadButton = nullptr;  // named "ButtonPasswordLoadFile"
  QPushButton* m_SaveButton = nullptr;  // named "ButtonPasswordOK"
  QCheckBox* m_ShowPasswordsCheck = nullptr;  // named "CheckBoxShowPasswords"

  void ButtonPasswordAddClick();
  void ButtonPasswordClearClick();
  void ButtonPasswordLoadFileClick();
  void ButtonPasswordOKClick();
  void SetRow(int row, const QString& number, const QString& file, const QString& password);

  TPasswordColumnDelegate* m_PasswordDelegate;
  TPakPasswordList* m_List = nullptr;
  IQuestions* m_Questions = nullptr;
  QString m_sDefaultPassword;  // from the settings, given with each Open
};

}  // namespace ombrelia::app
