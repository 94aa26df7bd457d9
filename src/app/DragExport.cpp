#include "app/DragExport.h"

#include <QGuiApplication>
#include <QMimeData>
#include <QCursor>

#include "app/AppHome.h"
#include "transfers/Placements.h"
#include "transfers/SingleTransfer.h"

namespace ombrelia::app {

QMimeData* TDragExport::Export(TGameImages& library, int32_t first, int32_t last) {
  m_Folder = std::make_unique<QTemporaryDir>();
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
