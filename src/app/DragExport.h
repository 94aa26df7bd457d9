// Images dragged out of the thumbnail grid: written as PNG files with their
// offset files into a fresh temporary folder, and handed to the drop target
// (a file manager) as the files' addresses.
#pragma once

#include <QList>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdint>
#include <memory>

#include "core/GameImages.h"

class QLockFile;
class QMimeData;

namespace ombrelia::app {

class TDragExport {
public:
  // Removes the folders of earlier drags that a killed editor left in the
  // temporary folder (those of editors still running stay: each holds the
  // lock file "FOLDER.lock" beside its folder).
  TDragExport();
  // The folder of the last drag goes with the program.
  ~TDragExport();

  // The images first to last as "%.5d.PNG" files with "Placements/%.5d.txt"
  // beside them, in a folder that lives until the next drag or the end of
  // the program (the drop target copies the files when the drop ends). The
  // addresses are the pictures' and the Placements folder's. Null when no
  // image could be written.
  QMimeData* Export(TGameImages& library, int32_t first, int32_t last);
  QString Folder() const { return m_Folder ? m_Folder->path() : QString(); }
  // The folders' names: "ombrelia-drag-XXXXXX" in the temporary folder.
  static QString FolderPrefix();
  static void RemoveStaleFolders(const QString& tempDir);

private:
  std::unique_ptr<QTemporaryDir> m_Folder;
  std::unique_ptr<QLockFile> m_Lock;  // held while m_Folder exists
};

}  // namespace ombrelia::app
