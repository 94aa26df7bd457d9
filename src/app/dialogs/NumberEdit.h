// The numeric edits of the command dialogs: whole numbers typed or stepped.
#pragma once

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <climits>

namespace ombrelia::app {

// A whole-number field that keeps what is typed: a number outside its range
// stays in the field as typed (a plain spin box drops the key that leaves
// the range, turning 70000 into 7000 without a word) and the dialog refuses
// it with a message when confirmed (TCommandDialog::NumbersInRange).
class TNumberEdit : public QSpinBox {
  Q_OBJECT
public:
  using QSpinBox::QSpinBox;
  // The text is a whole number outside the range.
  bool OutOfRange() const;
  // "70000 超出范围 -32768 到 32767"
  QString RangeMessage() const;

protected:
  QValidator::State validate(QString& input, int& pos) const override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

// An image number field (numbers outside the library are clamped or refused
// by the commands, so any 32-bit value may be typed).
inline QSpinBox* NewNumberEdit(const QString& name, QWidget* parent, int minimum = INT_MIN, int maximum = INT_MAX) {
  auto* edit = new TNumberEdit(parent);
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

// The "坐标" group: the fields EditX and EditY side by side, labelled X: and Y:.
inline QGroupBox* NewOffsetGroup(QWidget* parent, QSpinBox*& editX, QSpinBox*& editY) {
  auto* offsets = new QGroupBox(QCoreApplication::translate("ombrelia", "坐标"), parent);
  editX = NewOffsetEdit(QStringLiteral("EditX"), offsets);
  editY = NewOffsetEdit(QStringLiteral("EditY"), offsets);
  auto* offsetRow = new QHBoxLayout(offsets);
  offsetRow->addWidget(new QLabel(QStringLiteral("X:"), offsets));
  offsetRow->addWidget(editX, 1);
  offsetRow->addSpacing(12);
  offsetRow->addWidget(new QLabel(QStringLiteral("Y:"), offsets));
  offsetRow->addWidget(editY, 1);
  return offsets;
}

}  // namespace ombrelia::app
