// "新建": the kind of the new library, the depth of a WIL library and the
// password of a package. WIS libraries cannot be made: choosing "Wis"
// disables both buttons (the close box still cancels). Keeps its choices
// from one use to the next.
#pragma once

#include <QGroupBox>
#include <QPushButton>
#include <optional>

#include "app/dialogs/CommandDialog.h"
#include "app/dialogs/PasswordEdit.h"
#include "app/dialogs/RadioGroup.h"
#include "transfers/NewLibrary.h"

namespace ombrelia::app {

struct TCreateChoice {
  TNewLibraryKind kind = nkWil;
  int bitCount = 8;    // WIL only; 8 for the other kinds
  QString password;    // packages only, as typed (empty: the default password)
};

class TFrmCreateData : public TCommandDialog {
public:
  explicit TFrmCreateData(QWidget* parent = nullptr);

  // Nothing when the user cancels. The password field holds defaultPassword
  // (the settings') at the first use, then what the user left in it.
  std::optional<TCreateChoice> Ask(const QString& defaultPassword);

private:
  TRadioGroup* m_KindGroup = nullptr;  // "类型", named "RadioGroup"
  TRadioGroup* m_DepthGroup = nullptr;  // depth of a WIL library, named "RadioGroupBitCount"
  QGroupBox* m_PasswordBox = nullptr;  // "设置密码", named "GroupBox1"
  TPasswordEdit* m_PasswordEdit = nullptr;  // named "EditPassWord"
  QPushButton* m_OkButton = nullptr;  // named "BitBtnOK"
  QPushButton* m_CloseButton = nullptr;  // named "BitBtnClose"

  void RadioGroupClick();
  bool m_boPasswordGiven = false;
};

}  // namespace ombrelia::app
