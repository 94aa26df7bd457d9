// "偏移坐标": shows an image's drawing offset and takes a new one.
#pragma once

#include <QPushButton>
#include <QSpinBox>
#include <optional>

#include "app/dialogs/CommandDialog.h"
#include "core/GameImages.h"

namespace ombrelia::app {

class TfrmXYDlg : public TCommandDialog {
public:
  explicit TfrmXYDlg(QWidget* parent = nullptr);

  // Shows current in the fields; the offset typed when the user confirms.
  std::optional<TPoint> Ask(TPoint current);


private:
  QSpinBox* m_XEdit = nullptr;  // named "EditX"
  QSpinBox* m_YEdit = nullptr;  // named "EditY"
  QPushButton* m_OkButton = nullptr;  // named "BitBtnOK"
  QPushButton* m_CloseButton = nullptr;  // named "BitBtnClose"
};

}  // namespace ombrelia::app
