// A folder or file field with a browse button beside it ("..."), as the
// dialogs' "图片所在文件夹:" and "旧文件:" fields have.
#pragma once

#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

namespace ombrelia::app {

class TFolderEdit : public QWidget {
  Q_OBJECT
public:
  explicit TFolderEdit(const QString& name, QWidget* parent = nullptr);

  QString text() const { return m_Edit->text(); }
  void setText(const QString& text) { m_Edit->setText(text); }
  QLineEdit* Edit() const { return m_Edit; }
  QToolButton* Button() const { return m_Button; }

private:
  QLineEdit* m_Edit;
  QToolButton* m_Button;
};

}  // namespace ombrelia::app
