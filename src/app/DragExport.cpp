#include "app/DragExport.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QCursor>

#include "app/AppHome.h"

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#endif
#include "transfers/Placements.h"
#include "transfers/SingleTransfer.h"

namespace ombrelia::app {

namespace {

// Whether the process with this id still runs (a folder of a running editor
// is its own until it ends).
bool ProcessRuns(qint64 pid) {
#ifdef Q_OS_UNIX
  return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
#else
  return pid > 0;  // no cheap test here: the folder is kept
#endif
}

}  // namespace

TDragExport::TDragExport() { RemoveStaleFolders(QDir::tempPath()); }

TDragExport::~TDragExport() { m_Folder.reset(); }

QString TDragExport::FolderPrefix() { return QStringLiteral("ombrelia-drag-"); }

void TDragExport::RemoveStaleFolders(const QString& tempDir) {
  const QDir temp(tempDir);
  const QStringList names = temp.entryList({FolderPrefix() + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& name : names) {
    // ombrelia-drag-PID-XXXXXX
    const QStringList parts = name.mid(FolderPrefix().size()).split(QLatin1Char('-'));
    bool number = false;
    const qint64 pid = parts.isEmpty() ? 0 : parts[0].toLongLong(&number);
    if (!number || pid == QCoreApplication::applicationPid() || ProcessRuns(pid)) continue;
    QDir(temp.filePath(name)).removeRecursively();
  }
}

QMimeData* TDragExport::Export(TGameImages& library, int32_t first, int32_t last) {
  m_Folder.reset();  // the last drag's files go first
  m_Folder = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(
      FolderPrefix() + QString::number(QCoreApplication::applicationPid()) + QStringLiteral("-XXXXXX")));
  if (!m_Folder->isValid()) return nullptr;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const std::filesystem::path folder = ToNativePath(m_Folder->path());
  std::error_code ec;
  std::filesystem::create_directories(folder / kPlacementsFolder, ec);
  QList<QUrl> urls;
  for (int32_t n = first; n <= last; ++n) {
    try {
      const TTransferResult result = ExportOneImage(library, n, folder, ifPNG);
      if (!result.ok || result.path.empty()) continue;  // an image that cannot be read
      WriteOffsetFile(ExportOffsetName(folder, n), library.GetPoint(n));
      urls << QUrl::fromLocalFile(FromNativePath(result.path));
    } catch (const std::exception&) {
      // The image is left out of the drag.
    }
  }
  QGuiApplication::restoreOverrideCursor();
  if (urls.isEmpty()) return nullptr;
  urls << QUrl::fromLocalFile(FromNativePath((folder / kPlacementsFolder).string()));
  auto* data = new QMimeData;
  data->setUrls(urls);
  return data;
}

}  // namespace ombrelia::app
