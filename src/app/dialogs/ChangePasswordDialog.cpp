/*
 * Builds the password-change dialog: a password field, a backup check box that starts checked and
 * a start button, stacked above the inherited progress bar. Open keeps the fallback password and
 * the callback only for the span of exec. A press of the start button fills an empty field with
 * the fallback and hands the field's text and the check box state to the callback. The callback is
 * cleared once exec returns, so a later press does nothing.
 */
#include "app/dialogs/ChangePasswordDialog.h"

#include "app/dialogs/ControlNames.h"
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace ombrelia::app {

TFrmChangePassword::TFrmChangePassword(QWidget* parent) : TCommandDialog(QCoreApplication::translate("ombrelia", "Pak文件密码修改"), parent) {
  m_PasswordEdit = new TPasswordEdit(QString(), this);
  m_PasswordEdit->setObjectName(QStringLiteral("EditPassword"));
  m_BackupCheck = new QCheckBox(QCoreApplication::translate("ombrelia", "备份原文件"), this);
  m_BackupCheck->setObjectName(QStringLiteral("CheckBoxBack"));
  m_BackupCheck->setChecked(true);
  m_StartButton = new QPushButton(QCoreApplication::translate("ombrelia", "开始修改"), this);
  m_StartButton->setObjectName(QStringLiteral("BitBtnOK"));

  auto* passwordRow = new QHBoxLayout;
  passwordRow->addWidget(new QLabel(QCoreApplication::translate("ombrelia", "新密码:"), this));
  passwordRow->addWidget(m_PasswordEdit, 1);
  auto* buttonRow = new QHBoxLayout;
  buttonRow->addWidget(m_BackupCheck);
  buttonRow->addStretch();
  buttonRow->addWidget(m_StartButton);

  auto* column = new QVBoxLayout(this);
  column->addLayout(passwordRow);
  column->addLayout(buttonRow);
  column->addStretch();
  column->addWidget(m_ProgressBar);

  // Only the start button is disabled while the dialog works; the field and the check box stay
  // editable.
  AddWorkControl(m_StartButton);
  connect(m_StartButton, &QPushButton::clicked, this, &TFrmChangePassword::BitBtnOKClick);
  // The fixed size is 348 by 139 unless the layout needs more.
  SetClientSize(348, 139);
  NameControls({{m_PasswordEdit, "EditPassword"},
                {m_BackupCheck, "CheckBoxBack"},
                {m_StartButton, "BitBtnOK"}});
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
  // The fallback is written into the field itself, so it is both what the callback receives and
  // what stays shown afterwards.
  if (m_PasswordEdit->text().isEmpty()) m_PasswordEdit->setText(m_sDefaultPassword);
  m_Run({m_PasswordEdit->text(), m_BackupCheck->isChecked()});
}

}  // namespace ombrelia::app
