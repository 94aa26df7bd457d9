// A captioned group of radio buttons laid out in columns, chosen by index:
// the radio groups of the command dialogs ("导入方式", "是否压缩" ...).
#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QStringList>

namespace ombrelia::app {

class TRadioGroup : public QGroupBox {
  Q_OBJECT
public:
  TRadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent = nullptr);

  // The chosen item, -1 when none is.
  int ItemIndex() const { return m_Buttons.checkedId(); }
  void SetItemIndex(int index);
  // Replaces the items; the choice is kept when it is still an item, else the
  // first item is chosen.
  void SetItems(const QStringList& items);
  int Count() const { return int(m_Buttons.buttons().size()); }
  QRadioButton* Button(int index) const { return qobject_cast<QRadioButton*>(m_Buttons.button(index)); }

signals:
  // The user clicked an item.
  void ItemClicked(int index);

private:
  QButtonGroup m_Buttons;
  int m_nColumns;
};

}  // namespace ombrelia::app
