/*
 * Builds the password prompt as a vertical column: the file's name, a refusal line only when retry
 * is set, the label, a masked field, a toggle that unmasks it, and OK and Cancel with translated
 * captions. The dialog only collects the text; it does not check it, and the refusal line appears
 * only when the caller passes retry.
 */
#include "app/PasswordDialog.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ombrelia::app {

TPasswordDialog::TPasswordDialog(const QString& fileName, bool retry, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PasswordDialog"));
  setWindowTitle(QCoreApplication::translate("ombrelia", "输入密码"));
  auto* layout = new QVBoxLayout(this);
  // The label shows only the file's name; its tooltip holds the whole path as given.
  auto* file = new QLabel(QFileInfo(fileName).fileName(), this);
  file->setToolTip(fileName);
  layout->addWidget(file);
  if (retry) {
    auto* refused = new QLabel(QCoreApplication::translate("ombrelia", "密码错误，请重新输入。"), this);
    // Named so the refusal line can be found by its object name.
    refused->setObjectName(QStringLiteral("Refused"));
    layout->addWidget(refused);
  }
  layout->addWidget(new QLabel(QCoreApplication::translate("ombrelia", "输入密码:"), this));
  m_Field = new QLineEdit(this);
  m_Field->setEchoMode(QLineEdit::Password);
  m_Field->setMinimumWidth(240);
  layout->addWidget(m_Field);
  m_Show = new QCheckBox(QCoreApplication::translate("ombrelia", "显示密码"), this);
  // Only the echo mode switches, so what was typed is kept whichever way the toggle goes.
  connect(m_Show, &QCheckBox::toggled, this,
          [this](bool shown) { m_Field->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password); });
  layout->addWidget(m_Show);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // The standard buttons get their captions set here rather than taking Qt's defaults.
  buttons->button(QDialogButtonBox::Ok)->setText(QCoreApplication::translate("ombrelia", "确定"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QCoreApplication::translate("ombrelia", "取消"));
  // OK accepts and Cancel rejects; the result is read from the dialog's exec return and PassWord.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

// The field's text exactly as typed, empty when nothing was entered.
QString TPasswordDialog::PassWord() const { return m_Field->text(); }

}  // namespace ombrelia::app
