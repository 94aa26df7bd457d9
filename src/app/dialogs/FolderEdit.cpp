/*
 * Lays out a line edit and a "..." tool button in a margin-free row; the children's object names
 * extend the given name with "Text" and "Button".
 */
#include "app/dialogs/FolderEdit.h"

#include <QCoreApplication>
#include <QHBoxLayout>

namespace ombrelia::app {

TFolderEdit::TFolderEdit(const QString& name, QWidget* parent)
    : QWidget(parent), m_Edit(new QLineEdit(this)), m_Button(new QToolButton(this)) {
  setObjectName(name);
  m_Edit->setObjectName(name + QStringLiteral("Text"));
  m_Button->setObjectName(name + QStringLiteral("Button"));
  m_Button->setText(QStringLiteral("..."));
  m_Button->setToolTip(QCoreApplication::translate("ombrelia", "浏览"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  row->addWidget(m_Edit, 1);
  row->addWidget(m_Button);
  // Focus given to the widget, as with setFocus in the dialogs, goes to the line edit.
  setFocusProxy(m_Edit);
}

}  // namespace ombrelia::app
