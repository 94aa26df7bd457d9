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

  QSpinBox* EditX;
  QSpinBox* EditY;
  QPushButton* BitBtnOK;
  QPushButton* BitBtnClose;
};

}  // namespace ombrelia::app
