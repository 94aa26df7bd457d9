/*
 * Builds the editor's folder path from the core's program folder, and converts file names between
 * the core's native bytes and Qt strings.
 */
#include "app/AppHome.h"

#include <QDir>
#include <QFile>

#include "core/AppDir.h"

namespace ombrelia::app {

QString ResolveAppDir() {
  QString dir = FromNativePath(ProgramFolder().string());
  QDir().mkpath(dir);
  dir = QDir(dir).absolutePath();
  // The trailing '/' lets callers append a file name directly.
  if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
  return dir;
}

QString FromNativePath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

std::string ToNativePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace ombrelia::app
