// The numeric edits of the command dialogs: whole numbers typed or stepped.
#pragma once

#include <QSpinBox>
#include <climits>

namespace ombrelia::app {

// An image number field (numbers outside the library are clamped or refused
// by the commands, so any 32-bit value may be typed).
inline QSpinBox* NewNumberEdit(const QString& name, QWidget* parent, int minimum = INT_MIN, int maximum = INT_MAX) {
  auto* edit = new QSpinBox(parent);
  edit->setObjectName(name);
  edit->setRange(minimum, maximum);
  edit->setValue(0);
  edit->setMinimumWidth(90);
  return edit;
}

// An offset field: the libraries store offsets as 16-bit numbers.
inline QSpinBox* NewOffsetEdit(const QString& name, QWidget* parent) {
  return NewNumberEdit(name, parent, -32768, 32767);
}

}  // namespace ombrelia::app
