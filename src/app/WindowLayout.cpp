/*
 * Keeps the main window's geometry and each splitter's state as byte arrays in an INI file in the
 * program folder, under one fixed geometry key and one "Splitters/" key per splitter object name.
 * Restore reads only the keys present, and Save writes them all again and syncs.
 */
#include "app/WindowLayout.h"

#include <QFileInfo>
#include <QSettings>
#include <QSplitter>
#include <QWidget>

namespace ombrelia::app {

namespace {
const QString kGeometryKey = QStringLiteral("Window/Geometry");
QString SplitterKey(const QSplitter& splitter) { return QStringLiteral("Splitters/") + splitter.objectName(); }
}  // namespace

TWindowLayout::TWindowLayout(QWidget& window, QList<QSplitter*> splitters, QString appDir)
    : m_Window(window), m_Splitters(std::move(splitters)), m_sAppDir(std::move(appDir)) {}

bool TWindowLayout::Restore() {
  // With no file, nothing is read and false is returned, so the window keeps its design sizes.
  if (!QFileInfo(FilePath()).isFile()) return false;
  const QSettings file(FilePath(), QSettings::IniFormat);
  bool restored = false;
  // restored turns true once any one restore call succeeds; a value Qt rejects leaves that part as
  // it was.
  if (file.contains(kGeometryKey)) restored |= m_Window.restoreGeometry(file.value(kGeometryKey).toByteArray());
  for (QSplitter* splitter : m_Splitters) {
    const QString key = SplitterKey(*splitter);
    if (file.contains(key)) restored |= splitter->restoreState(file.value(key).toByteArray());
  }
  return restored;
}

void TWindowLayout::Save() const {
  QSettings file(FilePath(), QSettings::IniFormat);
  file.setValue(kGeometryKey, m_Window.saveGeometry());
  for (const QSplitter* splitter : m_Splitters) file.setValue(SplitterKey(*splitter), splitter->saveState());
  file.sync();  // a folder that cannot be written keeps the design sizes next time
}

}  // namespace ombrelia::app
