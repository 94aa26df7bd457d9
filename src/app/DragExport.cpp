#include "app/DragExport.h"

#include <QDir>
#include <QGuiApplication>
#include <QLockFile>
#include <QMimeData>
#include <QCursor>

#include "app/AppHome.h"
#include "transfers/Placements.h"
#include "transfers/SingleTransfer.h"

namespace ombrelia::app {

TDragExport::TDragExport() { RemoveStaleFolders(QDir::tempPath()); }

TDragExport::~TDragExport() {
  m_Folder.reset();
  m_Lock.reset();  // the lock file goes after its folder
}

QString TDragExport::FolderPrefix() { return QStringLiteral("ombrelia-drag-"); }

void TDragExport::RemoveStaleFolders(const QString& tempDir) {
  const QDir temp(tempDir);
  const QStringList names = temp.entryList({FolderPrefix() + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& name : names) {
    // A folder is its editor's while that editor holds the lock file beside
    // it; a lock whose process has ended is stale and taken over.
    QLockFile lock(temp.filePath(name) + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) continue;
    QDir(temp.filePath(name)).removeRecursively();
  }
}

QMimeData* TDragExport::Export(TGameImages& library, int32_t first, int32_t last) {
  m_Folder.reset();  // the last drag's files go first
  m_Lock.reset();
  m_Folder = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(FolderPrefix() + QStringLiteral("XXXXXX")));
  if (!m_Folder->isValid()) return nullptr;
  m_Lock = std::make_unique<QLockFile>(m_Folder->path() + QStringLiteral(".lock"));
  m_Lock->setStaleLockTime(0);
  (void)m_Lock->tryLock(0);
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
