/*
 * The radio buttons sit in a QButtonGroup whose ids are their indices, so the checked id is the
 * chosen index. SetItems rebuilds the buttons in the grid layout made by the constructor.
 */
#include "app/dialogs/RadioGroup.h"

#include <QGridLayout>

namespace ombrelia::app {

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent)
    : QGroupBox(caption, parent), m_nColumns(columns < 1 ? 1 : columns) {
  new QGridLayout(this);
  SetItems(items);
  connect(&m_Buttons, &QButtonGroup::idClicked, this, &TRadioGroup::ItemClicked);
}

void TRadioGroup::SetItemIndex(int index) {
  if (QAbstractButton* button = m_Buttons.button(index)) button->setChecked(true);
}

void TRadioGroup::SetItems(const QStringList& items) {
  const int previous = ItemIndex();
  for (QAbstractButton* button : m_Buttons.buttons()) {
    m_Buttons.removeButton(button);
    delete button;
  }
  auto* grid = static_cast<QGridLayout*>(layout());
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    m_Buttons.addButton(button, i);
    grid->addWidget(button, i / m_nColumns, i % m_nColumns);
  }
  // In the constructor nothing is checked yet (-1), so the first item is chosen. With no items no
  // button is found and nothing is chosen.
  SetItemIndex(previous >= 0 && previous < items.size() ? previous : 0);
}

}  // namespace ombrelia::app
