/*
 * Builds and runs the "新建" dialog. RadioGroupClick shows the depth group only for Wil and the
 * password box only for Pak, and disables both buttons for Wis. Ask fills the password field once,
 * runs the dialog modally, and turns the chosen items into a TCreateChoice, or returns nothing on
 * cancel or Wis.
 */
#include "app/dialogs/CreateDataDialog.h"

#include "app/dialogs/ControlNames.h"
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <algorithm>
#include <QLabel>
#include <QVBoxLayout>

namespace ombrelia::app {

TFrmCreateData::TFrmCreateData(QWidget* parent) : TCommandDialog(QCoreApplication::translate("ombrelia", "新建"), parent) {
  m_KindGroup = new TRadioGroup(QCoreApplication::translate("ombrelia", "类型"),
                               {QStringLiteral("Wil"), QStringLiteral("Wis"), QStringLiteral("Wzl"), QStringLiteral("Pak")},
                               4, this);
  m_KindGroup->setObjectName(QStringLiteral("RadioGroup"));
  // The depth group is a flat, untitled child of the kind group, placed on the kind grid's second
  // row across all four columns, so it shows inside the "类型" box.
  m_DepthGroup = new TRadioGroup(
      QString(), {QStringLiteral("8Bit"), QStringLiteral("16Bit"), QStringLiteral("24Bit"), QStringLiteral("32Bit")}, 4,
      m_KindGroup);
  m_DepthGroup->setObjectName(QStringLiteral("RadioGroupBitCount"));
  m_DepthGroup->setFlat(true);
  auto* kindGrid = static_cast<QGridLayout*>(m_KindGroup->layout());
  kindGrid->addWidget(m_DepthGroup, 1, 0, 1, 4);

  m_PasswordBox = NewPasswordBox(this, m_PasswordEdit);

  m_OkButton = new QPushButton(QCoreApplication::translate("ombrelia", "确定"), this);
  m_CloseButton = new QPushButton(QCoreApplication::translate("ombrelia", "取消"), this);
  m_OkButton->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_OkButton);
  buttons->addStretch();
  buttons->addWidget(m_CloseButton);

  auto* column = new QVBoxLayout(this);
  column->addWidget(m_KindGroup);
  column->addWidget(m_PasswordBox);
  column->addStretch();
  column->addLayout(buttons);
  // No job runs in this dialog, so the inherited progress bar stays hidden and "确定" simply
  // accepts.
  m_ProgressBar->hide();

  connect(m_KindGroup, &TRadioGroup::ItemClicked, this, &TFrmCreateData::RadioGroupClick);
  connect(m_OkButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_CloseButton, &QPushButton::clicked, this, &QDialog::reject);
  SetClientSize(256, 191);
  NameControls({{m_KindGroup, "RadioGroup"},
                {m_DepthGroup, "RadioGroupBitCount"},
                {m_PasswordBox, "GroupBox1"},
                {m_PasswordEdit, "EditPassWord"},
                {m_OkButton, "BitBtnOK"},
                {m_CloseButton, "BitBtnClose"}});
}

void TFrmCreateData::RadioGroupClick() {
  const int kind = m_KindGroup->ItemIndex();
  m_DepthGroup->setVisible(kind == nkWil);
  m_PasswordBox->setVisible(kind == nkPak);
  m_OkButton->setEnabled(kind != nkWis);
  m_CloseButton->setEnabled(kind != nkWis);
}

std::optional<TCreateChoice> TFrmCreateData::Ask(const QString& defaultPassword) {
  // The flag lets the default fill the field only at the first Ask; later calls keep what the user
  // left there.
  if (!m_boPasswordGiven) m_PasswordEdit->setText(defaultPassword);
  m_boPasswordGiven = true;
  if (exec() != QDialog::Accepted) return std::nullopt;
  TCreateChoice choice;
  // The item index is cast straight to the kind, so the item order Wil, Wis, Wzl, Pak must follow
  // TNewLibraryKind's order.
  choice.kind = TNewLibraryKind(m_KindGroup->ItemIndex());
  if (choice.kind == nkWis) return std::nullopt;
  static constexpr int kBits[] = {8, 16, 24, 32};
  // The clamp keeps the table index in 0..3: item 2 gives 24 bits, and an index of -1 gives 8.
  if (choice.kind == nkWil) choice.bitCount = kBits[std::clamp(m_DepthGroup->ItemIndex(), 0, 3)];
  if (choice.kind == nkPak) choice.password = m_PasswordEdit->text();
  return choice;
}

}  // namespace ombrelia::app
