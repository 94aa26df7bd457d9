#include "app/dialogs/CreateDataDialog.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <algorithm>
#include <QLabel>
#include <QVBoxLayout>

namespace ombrelia::app {

TFrmCreateData::TFrmCreateData(QWidget* parent) : TCommandDialog(QCoreApplication::translate("ombrelia", "新建"), parent) {
  RadioGroup = new TRadioGroup(QCoreApplication::translate("ombrelia", "类型"),
                               {QStringLiteral("Wil"), QStringLiteral("Wis"), QStringLiteral("Wzl"), QStringLiteral("Pak")},
                               4, this);
  RadioGroup->setObjectName(QStringLiteral("RadioGroup"));
  RadioGroupBitCount = new TRadioGroup(
      QString(), {QStringLiteral("8Bit"), QStringLiteral("16Bit"), QStringLiteral("24Bit"), QStringLiteral("32Bit")}, 4,
      RadioGroup);
  RadioGroupBitCount->setObjectName(QStringLiteral("RadioGroupBitCount"));
  RadioGroupBitCount->setFlat(true);
  auto* kindGrid = static_cast<QGridLayout*>(RadioGroup->layout());
  kindGrid->addWidget(RadioGroupBitCount, 1, 0, 1, 4);

  GroupBox1 = new QGroupBox(QCoreApplication::translate("ombrelia", "设置密码"), this);
  EditPassWord = new TPasswordEdit(QString(), GroupBox1);
  EditPassWord->setObjectName(QStringLiteral("EditPassWord"));
  auto* passwordRow = new QHBoxLayout(GroupBox1);
  passwordRow->addWidget(new QLabel(QCoreApplication::translate("ombrelia", "密码:"), GroupBox1));
  passwordRow->addWidget(EditPassWord, 1);

  BitBtnOK = new QPushButton(QCoreApplication::translate("ombrelia", "确定"), this);
  BitBtnClose = new QPushButton(QCoreApplication::translate("ombrelia", "取消"), this);
  BitBtnOK->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(BitBtnOK);
  buttons->addStretch();
  buttons->addWidget(BitBtnClose);

  auto* column = new QVBoxLayout(this);
  column->addWidget(RadioGroup);
  column->addWidget(GroupBox1);
  column->addStretch();
  column->addLayout(buttons);
  m_ProgressBar->hide();

  connect(RadioGroup, &TRadioGroup::ItemClicked, this, &TFrmCreateData::RadioGroupClick);
  connect(BitBtnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::reject);
  SetClientSize(256, 191);
}

void TFrmCreateData::RadioGroupClick() {
  const int kind = RadioGroup->ItemIndex();
  RadioGroupBitCount->setVisible(kind == nkWil);
  GroupBox1->setVisible(kind == nkPak);
  BitBtnOK->setEnabled(kind != nkWis);
  BitBtnClose->setEnabled(kind != nkWis);
}

std::optional<TCreateChoice> TFrmCreateData::Ask(const QString& defaultPassword) {
  if (!m_boPasswordGiven) EditPassWord->setText(defaultPassword);
  m_boPasswordGiven = true;
  if (exec() != QDialog::Accepted) return std::nullopt;
  TCreateChoice choice;
  choice.kind = TNewLibraryKind(RadioGroup->ItemIndex());
  if (choice.kind == nkWis) return std::nullopt;
  static constexpr int kBits[] = {8, 16, 24, 32};
  if (choice.kind == nkWil) choice.bitCount = kBits[std::clamp(RadioGroupBitCount->ItemIndex(), 0, 3)];
  if (choice.kind == nkPak) choice.password = EditPassWord->text();
  return choice;
}

}  // namespace ombrelia::app
