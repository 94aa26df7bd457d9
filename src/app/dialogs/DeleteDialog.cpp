#include "app/dialogs/DeleteDialog.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/dialogs/NumberEdit.h"

namespace ombrelia::app {

TfrmDelDlg::TfrmDelDlg(QWidget* parent) : TCommandDialog(QCoreApplication::translate("ombrelia", "删除图片"), parent) {
  auto* numbers = new QGroupBox(QCoreApplication::translate("ombrelia", "图片编号"), this);
  EditX = NewNumberEdit(QStringLiteral("EditX"), numbers);
  EditY = NewNumberEdit(QStringLiteral("EditY"), numbers);
  auto* grid = new QGridLayout(numbers);
  grid->addWidget(new QLabel(QCoreApplication::translate("ombrelia", "起始编号:"), numbers), 0, 0);
  grid->addWidget(EditX, 0, 1);
  grid->addWidget(new QLabel(QCoreApplication::translate("ombrelia", "结束编号:"), numbers), 1, 0);
  grid->addWidget(EditY, 1, 1);

  RadioGroup = new TRadioGroup(QCoreApplication::translate("ombrelia", "删除方式"), {QCoreApplication::translate("ombrelia", "彻底删除"), QCoreApplication::translate("ombrelia", "空图片代替")}, 2, this);
  RadioGroup->setObjectName(QStringLiteral("RadioGroup"));

  auto* buttons = NewOkCancelRow(BitBtnOK, BitBtnClose);

  auto* column = new QVBoxLayout(this);
  column->addWidget(numbers);
  column->addWidget(RadioGroup);
  column->addStretch();
  column->addLayout(buttons);
  column->addWidget(m_ProgressBar);

  AddWorkControl(BitBtnOK);
  SetCancelButton(BitBtnClose);
  connect(BitBtnOK, &QPushButton::clicked, this, &TfrmDelDlg::BitBtnOKClick);
  connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::reject);
  SetClientSize(280, 210);
}

void TfrmDelDlg::Open(int32_t nIndex, TRun run) {
  m_Run = std::move(run);
  m_ProgressBar->setRange(0, 100);
  m_ProgressBar->setValue(0);
  EditX->setValue(nIndex);
  EditY->setValue(nIndex);
  exec();
  m_Run = nullptr;
}

void TfrmDelDlg::BitBtnOKClick() {
  if (Working() || !m_Run) return;
  if (!NumbersInRange()) return;
  m_Run({EditX->value(), EditY->value(), TDeleteMode(RadioGroup->ItemIndex())});
}

}  // namespace ombrelia::app
