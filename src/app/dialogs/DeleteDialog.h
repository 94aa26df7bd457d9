// "删除图片": the range of images to remove or blank. Pressing "确定" hands
// the choice to the command, which deletes as a job of the dialog (its
// progress bar moves, "取消" or Esc stops it, the dialog refuses to close
// meanwhile); then the dialog closes.
#pragma once

#include <QPushButton>
#include <QSpinBox>
#include <functional>

#include "app/dialogs/CommandDialog.h"
#include "app/dialogs/RadioGroup.h"
#include "transfers/DeleteImages.h"

namespace ombrelia::app {

struct TDeleteChoice {
  int32_t first = 0, last = 0;
  TDeleteMode mode = dmRemove;
};

class TfrmDelDlg : public TCommandDialog {
public:
  using TRun = std::function<void(const TDeleteChoice&)>;
  explicit TfrmDelDlg(QWidget* parent = nullptr);

  // Both numbers start at nIndex; run is called when the user presses "确定".
  void Open(int32_t nIndex, TRun run);

private:
  QSpinBox* m_FirstEdit = nullptr;  // named "EditX"
  QSpinBox* m_LastEdit = nullptr;  // named "EditY"
  TRadioGroup* m_ModeGroup = nullptr;  // "删除方式", named "RadioGroup"
  QPushButton* m_OkButton = nullptr;  // named "BitBtnOK"
  QPushButton* m_CloseButton = nullptr;  // named "BitBtnClose"

  void BitBtnOKClick();
  TRun m_Run;
};

}  // namespace ombrelia::app
