/*
 * Reads and saves the editor's [Editor] keys in the INI file named kWindowLayoutName in the
 * program's folder. Loading starts from TEditorOptions' defaults and keeps a stored integer only
 * when it parses and lies in range. Each save sets its keys and syncs at once.
 */
#include "app/EditorOptions.h"

#include <QFileInfo>
#include <QSettings>

#include "app/WindowLayout.h"

namespace ombrelia::app {
namespace {

QString OptionsPath(const QString& appDir) { return appDir + QLatin1String(kWindowLayoutName); }

// An integer key within [least, most], else fallback.
qint64 Bounded(const QSettings& file, const QString& key, qint64 least, qint64 most, qint64 fallback) {
  bool ok = false;
  // A missing key or a non-number leaves ok false, so the fallback wins.
  const qint64 value = file.value(key).toLongLong(&ok);
  return ok && value >= least && value <= most ? value : fallback;
}

bool Written(QSettings& file) {
  // Syncing now makes status report a file that cannot be written, before the QSettings goes away.
  file.sync();
  return file.status() == QSettings::NoError;
}

}  // namespace

TEditorOptions LoadEditorOptions(const QString& appDir) {
  TEditorOptions options;
  if (!QFileInfo(OptionsPath(appDir)).isFile()) return options;
  const QSettings file(OptionsPath(appDir), QSettings::IniFormat);
  options.reopenTabs = file.value(QStringLiteral("Editor/ReopenTabs"), false).toBool();
  options.openTabs = file.value(QStringLiteral("Editor/OpenTabs")).toStringList();
  options.currentTab = int(Bounded(file, QStringLiteral("Editor/CurrentTab"), 0, options.openTabs.size(), 0));
  options.history.steps = int32_t(Bounded(file, QStringLiteral("Editor/UndoSteps"), 0, 1000, options.history.steps));
  // The limit is kept in megabytes: the fallback is the default shifted down by 20 bits, and a
  // stored 2048 becomes 2048 << 20 = 2147483648 bytes below.
  const qint64 mb = Bounded(file, QStringLiteral("Editor/UndoKeptMB"), 0, qint64(1) << 20,
                            qint64(options.history.keptBytes >> 20));
  options.history.keptBytes = uint64_t(mb) << 20;
  return options;
}

bool SaveReopenTabs(const QString& appDir, bool reopen) {
  QSettings file(OptionsPath(appDir), QSettings::IniFormat);
  file.setValue(QStringLiteral("Editor/ReopenTabs"), reopen);
  return Written(file);
}

bool SaveOpenTabs(const QString& appDir, const QStringList& files, int current) {
  QSettings file(OptionsPath(appDir), QSettings::IniFormat);
  file.setValue(QStringLiteral("Editor/OpenTabs"), files);
  file.setValue(QStringLiteral("Editor/CurrentTab"), current);
  return Written(file);
}

}  // namespace ombrelia::app
