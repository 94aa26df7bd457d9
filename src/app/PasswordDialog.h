// The package password prompt: caption "输入密码", label "输入密码:", a
// masked field with a toggle that shows the typed text, OK and Cancel. After
// a refused password it says so above the field.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace ombrelia::app {

class TPasswordDialog : public QDialog {
  Q_OBJECT
public:
  TPasswordDialog(const QString& fileName, bool retry, QWidget* parent = nullptr);
  QString PassWord() const;
  QLineEdit* Field() const { return m_Field; }
  QCheckBox* ShowToggle() const { return m_Show; }

private:
  QLineEdit* m_Field = nullptr;
  QCheckBox* m_Show = nullptr;
};

}  // namespace ombrelia::app
