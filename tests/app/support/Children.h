// A dialog's control found by its object name, as a user would find it by
// its place: the dialogs keep their controls private.
#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

namespace ombrelia::app::test {

template <typename W>
W* Child(const QObject* parent, const char* name) {
  W* child = parent ? parent->findChild<W*>(QString::fromLatin1(name)) : nullptr;
  if (!child) qFatal("no control named %s", name);
  return child;
}

template <typename W>
W* Child(const QObject& parent, const char* name) {
  return Child<W>(&parent, name);
}

}  // namespace ombrelia::app::test
