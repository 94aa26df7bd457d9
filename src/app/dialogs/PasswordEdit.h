// A password field: the text is masked until the user switches on "显示"
// beside it, and masked again when it is switched off.
#pragma once

#include <QGroupBox>
#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

namespace ombrelia::app {

class TPasswordEdit : public QWidget {
  Q_OBJECT
public:
  explicit TPasswordEdit(const QString& text = {}, QWidget* parent = nullptr);

  QString text() const { return m_Edit->text(); }
  void setText(const QString& text) { m_Edit->setText(text); }
  QLineEdit* Edit() const { return m_Edit; }
  QToolButton* ShowButton() const { return m_Show; }
  bool Shown() const { return m_Edit->echoMode() == QLineEdit::Normal; }

private:
  QLineEdit* m_Edit;
  QToolButton* m_Show;
};

// "设置密码" of the new and conversion dialogs: a group box holding "密码:"
// and an empty password field named "EditPassWord", set to edit.
QGroupBox* NewPasswordBox(QWidget* parent, TPasswordEdit*& edit);

}  // namespace ombrelia::app
