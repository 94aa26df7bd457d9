#include "app/dialogs/OffsetDialog.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/dialogs/NumberEdit.h"

namespace ombrelia::app {

TfrmXYDlg::TfrmXYDlg(QWidget* parent) : TCommandDialog(QCoreApplication::translate("ombrelia", "偏移坐标"), parent) {
  auto* offsets = NewOffsetGroup(this, EditX, EditY);

  auto* buttons = NewOkCancelRow(BitBtnOK, BitBtnClose);

  auto* column = new QVBoxLayout(this);
  column->addWidget(offsets);
  column->addStretch();
  column->addLayout(buttons);
  m_ProgressBar->hide();

  connect(BitBtnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::reject);
  SetClientSize(280, 110);
}

std::optional<TPoint> TfrmXYDlg::Ask(TPoint current) {
  EditX->setValue(current.X);
  EditY->setValue(current.Y);
  if (exec() != QDialog::Accepted) return std::nullopt;
  return TPoint{EditX->value(), EditY->value()};
}

}  // namespace ombrelia::app
