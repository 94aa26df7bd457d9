#include "app/FileFind.h"

#include <QKeyEvent>

#include "app/AppHome.h"
#include "core/StringUtil.h"

namespace ombrelia::app {

QString NameStemOf(const QString& name) {
  // The name part first: on this platform "\" is an ordinary character of a
  // file name, but a typed "C:\d\Hum.wil" still means the file Hum.wil.
  QString base = name;
  base = base.mid(base.lastIndexOf(QLatin1Char('/')) + 1);
  base = base.mid(base.lastIndexOf(QLatin1Char('\\')) + 1);
  return FromNativePath(NameStem(ToNativePath(base)));
}

int FindFileItem(const QStringList& items, const QString& entered) {
  const QString want = NameStemOf(entered);
  for (int i = 0; i < items.size(); ++i) {
    if (NameStemOf(items[i]) == want) return i;
  }
  return -1;
}

bool TFindKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F && (key->modifiers() & Qt::ControlModifier)) {
      event->accept();
      if (event->type() == QEvent::KeyPress && m_Find) m_Find();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace ombrelia::app
