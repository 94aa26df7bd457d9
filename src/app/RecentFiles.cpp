#include "app/RecentFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSaveFile>

namespace ombrelia::app {

namespace {

// Menu texts are shown literally: an "&" of a path is no accelerator.
QString MenuText(const QString& path) {
  QString text = path;
  return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

}  // namespace

TRecentFiles::TRecentFiles(QStringList& list, QMenu& menu, QString appDir, std::function<void(const QString&)> open)
    : m_List(list), m_Menu(menu), m_sAppDir(std::move(appDir)), m_Open(std::move(open)) {}

void TRecentFiles::AddRecentFile(const QString& path) {
  const QList<QAction*> entries = m_Menu.actions();
  for (QAction* entry : entries) {
    if (entry->toolTip().compare(path, Qt::CaseInsensitive) == 0) {
      m_Menu.removeAction(entry);
      m_Menu.insertAction(m_Menu.actions().value(0, nullptr), entry);
      break;
    }
  }
  for (qsizetype i = 0; i < m_List.size(); ++i) {
    if (m_List[i].compare(path, Qt::CaseInsensitive) == 0) {
      m_List.removeAt(i);
      m_List.prepend(path);
      Save();
      return;
    }
  }
  m_List.prepend(path);
  while (m_List.size() > kMaxRecentFiles) m_List.removeLast();
  Save();
  RebuildMenu();
}

void TRecentFiles::LoadRecentFiles() {
  QFile file(FilePath());
  if (file.open(QIODevice::ReadOnly)) {
    // Lines as they are, the last one also without a line end; CR LF ends of
    // a file written elsewhere end a line too.
    const QByteArray bytes = file.readAll();
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QByteArray& line : lines) {
      if (line.endsWith('\r')) line.chop(1);
      m_List.append(QString::fromUtf8(line));
    }
  }
  for (qsizetype i = m_List.size() - 1; i >= 0; --i) {
    const QFileInfo info(m_List[i]);
    if (m_List[i].isEmpty() || !info.exists() || info.isDir()) m_List.removeAt(i);
  }
  while (m_List.size() > kMaxRecentFiles) m_List.removeLast();
  RebuildMenu();
}

void TRecentFiles::RebuildMenu() {
  m_Menu.clear();  // deletes the entries, which the menu owns
  for (const QString& path : std::as_const(m_List)) {
    QAction* entry = new QAction(MenuText(path), &m_Menu);
    entry->setToolTip(path);
    entry->setStatusTip(path);
    QObject::connect(entry, &QAction::triggered, &m_Menu, [this, entry] {
      if (m_Open) m_Open(entry->toolTip());
    });
    m_Menu.addAction(entry);
  }
}

QStringList TRecentFiles::MenuHints() const {
  QStringList hints;
  for (const QAction* entry : m_Menu.actions()) hints << entry->toolTip();
  return hints;
}

QStringList TRecentFiles::MenuTexts() const {
  QStringList texts;
  for (const QAction* entry : m_Menu.actions()) texts << entry->text();
  return texts;
}

bool TRecentFiles::Save() const {
  // Written beside the old file and put in its place when complete, so that
  // a full disk leaves the previous list rather than half of one.
  const QFileInfo existing(FilePath());
  if (existing.exists() && !existing.isWritable()) return false;  // a read-only list stays as it is
  QSaveFile file(FilePath());
  file.setDirectWriteFallback(true);  // a folder where no file can be made beside it
  if (!file.open(QIODevice::WriteOnly)) return false;
  for (const QString& path : std::as_const(m_List)) file.write((path + QLatin1Char('\n')).toUtf8());
  return file.commit();
}

}  // namespace ombrelia::app
