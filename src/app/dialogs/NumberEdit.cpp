#include "app/dialogs/NumberEdit.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QRegularExpression>

namespace ombrelia::app {

namespace {

// The typed text as a whole number, when it is one (digits with a sign);
// too many digits for 64 bits count as outside every range.
bool ParseWhole(const QString& text, qlonglong& value, bool& tooLong) {
  static const QRegularExpression whole(QStringLiteral("^[+-]?\\d+$"));
  const QString trimmed = text.trimmed();
  if (!whole.match(trimmed).hasMatch()) return false;
  bool ok = false;
  value = trimmed.toLongLong(&ok);
  tooLong = !ok;
  return true;
}

}  // namespace

bool TNumberEdit::OutOfRange() const {
  qlonglong value = 0;
  bool tooLong = false;
  if (!ParseWhole(cleanText(), value, tooLong)) return false;
  return tooLong || value < minimum() || value > maximum();
}

QString TNumberEdit::RangeMessage() const {
  return QCoreApplication::translate("ombrelia", "%1 超出范围 %2 到 %3").arg(cleanText().trimmed()).arg(minimum()).arg(maximum());
}

QValidator::State TNumberEdit::validate(QString& input, int& pos) const {
  qlonglong value = 0;
  bool tooLong = false;
  if (ParseWhole(input, value, tooLong) && (tooLong || value < minimum() || value > maximum()))
    return QValidator::Intermediate;  // kept as typed, refused when confirmed
  return QSpinBox::validate(input, pos);
}

void TNumberEdit::focusOutEvent(QFocusEvent* event) {
  // The spin box would put its last value back in place of the text.
  if (OutOfRange()) return QWidget::focusOutEvent(event);
  QSpinBox::focusOutEvent(event);
}

void TNumberEdit::keyPressEvent(QKeyEvent* event) {
  // Enter goes to the dialog's default button, which refuses the number.
  if (OutOfRange() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    event->ignore();
    return;
  }
  QSpinBox::keyPressEvent(event);
}

}  // namespace ombrelia::app
