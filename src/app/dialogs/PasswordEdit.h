// A password field: the text is masked until the user switches on "显示"
// beside it, and masked again when it is switched off.
#pragma once

#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

namespace ombrelia::app {

class TPasswordEdit : public QWidget {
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

}  // namespace ombrelia::app
