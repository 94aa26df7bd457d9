// "图片导入": where one imported picture goes, its offset and, for a
// package, whether it is stored compressed. The offset fields and the choices
// keep their values from one use to the next.
#pragma once

#include <QPushButton>
#include <QSpinBox>
#include <optional>

#include "app/dialogs/CommandDialog.h"
#include "app/dialogs/RadioGroup.h"
#include "transfers/SingleTransfer.h"

namespace ombrelia::app {

struct TImportChoice {
  TImportMode mode = imAppend;
  int32_t x = 0, y = 0;
  uint8_t btEncr0 = 0;  // "压缩" chosen
};

class TfrmInPutDlg : public TCommandDialog {
public:
  explicit TfrmInPutDlg(QWidget* parent = nullptr);

  // Shows the dialog modally; the compression choice only for a package.
  // Nothing when the user cancels.
  std::optional<TImportChoice> Ask(bool isPackage);


private:
  QSpinBox* m_XEdit = nullptr;  // named "EditX"
  QSpinBox* m_YEdit = nullptr;  // named "EditY"
  TRadioGroup* m_ModeGroup = nullptr;  // "导入方式", named "RadioGroup"
  TRadioGroup* m_CompressGroup = nullptr;  // "是否压缩", named "RadioGroup1"
  QPushButton* m_OkButton = nullptr;  // named "BitBtnOK"
  QPushButton* m_CloseButton = nullptr;  // named "BitBtnClose"
};

}  // namespace ombrelia::app
