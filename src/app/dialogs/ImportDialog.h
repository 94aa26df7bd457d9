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

  QSpinBox* EditX;
  QSpinBox* EditY;
  TRadioGroup* RadioGroup;   // "导入方式"
  TRadioGroup* RadioGroup1;  // "是否压缩"
  QPushButton* BitBtnOK;
  QPushButton* BitBtnClose;
};

}  // namespace ombrelia::app
