#include "app/dialogs/ImportDialog.h"

#include <QCoreApplication>
#include <QLabel>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/dialogs/NumberEdit.h"

namespace ombrelia::app {

TfrmInPutDlg::TfrmInPutDlg(QWidget* parent) : TCommandDialog(QCoreApplication::translate("ombrelia", "图片导入"), parent) {
  auto* offsets = NewOffsetGroup(this, EditX, EditY);

  RadioGroup = new TRadioGroup(QCoreApplication::translate("ombrelia", "导入方式"),
                               {QCoreApplication::translate("ombrelia", "覆盖图片"), QCoreApplication::translate("ombrelia", "插入图片"), QCoreApplication::translate("ombrelia", "尾部添加")}, 3, this);
  RadioGroup->setObjectName(QStringLiteral("RadioGroup"));
  RadioGroup->SetItemIndex(imAppend);
  RadioGroup1 = new TRadioGroup(QCoreApplication::translate("ombrelia", "是否压缩"), {QCoreApplication::translate("ombrelia", "不压缩"), QCoreApplication::translate("ombrelia", "压缩")}, 4, this);
  RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));

  auto* buttons = NewOkCancelRow(BitBtnOK, BitBtnClose);

  auto* column = new QVBoxLayout(this);
  column->addWidget(offsets);
  column->addWidget(RadioGroup);
  column->addWidget(RadioGroup1);
  column->addStretch();
  column->addLayout(buttons);
  m_ProgressBar->hide();

  connect(BitBtnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<TImportChoice> TfrmInPutDlg::Ask(bool isPackage) {
  RadioGroup1->setVisible(isPackage);
  SetClientSize(300, isPackage ? 206 : 170);
  if (exec() != QDialog::Accepted) return std::nullopt;
  TImportChoice choice;
  choice.mode = TImportMode(RadioGroup->ItemIndex());
  choice.x = EditX->value();
  choice.y = EditY->value();
  choice.btEncr0 = uint8_t(RadioGroup1->ItemIndex() == 1 ? 1 : 0);
  return choice;
}

}  // namespace ombrelia::app
