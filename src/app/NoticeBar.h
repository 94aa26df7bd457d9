// The bar above the picture that tells what is wrong with the open library
// and offers the one thing to do about it: a damaged library ("仍要编辑",
// edit it anyway) or one another program changed since it was opened
// ("重新打开", open it again). Hidden while there is nothing to tell.
#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

namespace ombrelia::app {

class TNoticeBar : public QFrame {
  Q_OBJECT
public:
  explicit TNoticeBar(QWidget* parent = nullptr);

  // The library is damaged: the text and the button that allows edits.
  void ShowDamage(const QString& text);
  // A file of the library was changed by another program: the text and the
  // button that opens the library again.
  void ShowChangedOnDisk(const QString& text);
  void Clear();

  QString Text() const;
  QPushButton& Button() { return *m_Button; }

signals:
  void editAnyway();
  void reopen();

private:
  void Show(const QString& text, const QString& button);

  QLabel* m_Text;
  QPushButton* m_Button;
  bool m_bDamage = false;
};

}  // namespace ombrelia::app
