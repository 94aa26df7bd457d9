// Gives a dialog's controls that have no object name yet the name they are
// known by from outside the dialog (tests and accessibility find a control
// by it; the members themselves are private).
#pragma once

#include <QObject>
#include <QString>
#include <initializer_list>
#include <utility>

namespace ombrelia::app {

inline void NameControls(std::initializer_list<std::pair<QObject*, const char*>> controls) {
  for (const auto& [control, name] : controls)
    if (control && control->objectName().isEmpty()) control->setObjectName(QString::fromLatin1(name));
}

}  // namespace ombrelia::app
