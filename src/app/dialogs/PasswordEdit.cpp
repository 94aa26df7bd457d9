/*
 * Pairs a line edit with a checkable tool button. Toggling the button switches the echo mode
 * between masked and plain, and focus given to the widget goes to the text field. NewPasswordBox
 * wraps an empty field in a labelled group box.
 */
#include "app/dialogs/PasswordEdit.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>

namespace ombrelia::app {

TPasswordEdit::TPasswordEdit(const QString& text, QWidget* parent)
    : QWidget(parent), m_Edit(new QLineEdit(text, this)), m_Show(new QToolButton(this)) {
  m_Edit->setEchoMode(QLineEdit::Password);
  m_Show->setText(QCoreApplication::translate("ombrelia", "显示"));
  m_Show->setCheckable(true);
  m_Show->setToolTip(QCoreApplication::translate("ombrelia", "显示或隐藏密码"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  row->addWidget(m_Edit, 1);
  row->addWidget(m_Show);
  connect(m_Show, &QToolButton::toggled, m_Edit,
          [this](bool shown) { m_Edit->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password); });
  // With the line edit as focus proxy, tab order and setFocus on the whole widget reach the text
  // field, not the button.
  setFocusProxy(m_Edit);
}

QGroupBox* NewPasswordBox(QWidget* parent, TPasswordEdit*& edit) {
  auto* box = new QGroupBox(QCoreApplication::translate("ombrelia", "设置密码"), parent);
  edit = new TPasswordEdit(QString(), box);
  edit->setObjectName(QStringLiteral("EditPassWord"));
  auto* row = new QHBoxLayout(box);
  row->addWidget(new QLabel(QCoreApplication::translate("ombrelia", "密码:"), box));
  row->addWidget(edit, 1);
  return box;
}

}  // namespace ombrelia::app
