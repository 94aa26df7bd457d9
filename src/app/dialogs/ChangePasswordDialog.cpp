#include "app/dialogs/ChangePasswordDialog.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace ombrelia::app {

TFrmChangePassword::TFrmChangePassword(QWidget* parent) : TCommandDialog(QCoreApplication::translate("ombrelia", "Pak文件密码修改"), parent) {
  EditPassword = new TPasswordEdit(QString(), this);
  EditPassword->setObjectName(QStringLiteral("EditPassword"));
  CheckBoxBack = new QCheckBox(QCoreApplication::translate("ombrelia", "备份原文件"), this);
  CheckBoxBack->setObjectName(QStringLiteral("CheckBoxBack"));
  CheckBoxBack->setChecked(true);
  BitBtnOK = new QPushButton(QCoreApplication::translate("ombrelia", "开始修改"), this);
  BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));

  auto* passwordRow = new QHBoxLayout;
  passwordRow->addWidget(new QLabel(QCoreApplication::translate("ombrelia", "新密码:"), this));
  passwordRow->addWidget(EditPassword, 1);
  auto* buttonRow = new QHBoxLayout;
  buttonRow->addWidget(CheckBoxBack);
  buttonRow->addStretch();
  buttonRow->addWidget(BitBtnOK);

  auto* column = new QVBoxLayout(this);
  column->addLayout(passwordRow);
  column->addLayout(buttonRow);
  column->addStretch();
  column->addWidget(m_ProgressBar);

  AddWorkControl(BitBtnOK);
  connect(BitBtnOK, &QPushButton::clicked, this, &TFrmChangePassword::BitBtnOKClick);
  SetClientSize(348, 139);
}

void TFrmChangePassword::Open(const QString& defaultPassword, TRun run) {
  m_sDefaultPassword = defaultPassword;
  m_Run = std::move(run);
  m_ProgressBar->setValue(0);
  exec();
  m_Run = nullptr;
}

void TFrmChangePassword::BitBtnOKClick() {
  if (Working() || !m_Run) return;
  if (EditPassword->text().isEmpty()) EditPassword->setText(m_sDefaultPassword);
  m_Run({EditPassword->text(), CheckBoxBack->isChecked()});
}

}  // namespace ombrelia::app
