// The left column of the window: the folder tree of the file system above,
// the list of the chosen folder's library files below. The tree stays empty
// until Fill (the deferred start-up), then follows changes on disk. The list
// holds file names only, in the order the folder enumerates them, of the
// extensions ".WIL", ".WIS", ".WZL" and ".PAK" in any letter case.
#pragma once

#include <QStringList>
#include <filesystem>
#include <memory>
#include <QWidget>

class QFileSystemModel;
class QListWidget;
class QModelIndex;
class QSplitter;
class QTreeView;

namespace ombrelia::app {

class TFolderPane : public QWidget {
  Q_OBJECT
public:
  explicit TFolderPane(QWidget* parent = nullptr);

  // Switches the tree's filling on and fills it.
  void Fill();
  bool Filled() const;
  // Selects a folder in the tree (expanding the way to it) without listing it.
  bool SelectFolder(const QString& dir);
  // The folder selected in the tree; empty when none or not a file-system folder.
  QString SelectedFolder() const;

  // ListLibraryFiles: empties the list and lists dir's library files. A
  // large folder is listed in parts between the window's events (a folder
  // chosen meanwhile ends the listing); Listing() is true until the last.
  void ListLibraryFiles(const QString& dir);
  bool Listing() const { return m_Rest != nullptr; }
  QStringList FileNames() const;
  int CurrentFile() const;
  void SetCurrentFile(int row);
  // Selects, without opening it, the first item equal to name ignoring case;
  // while the folder is still being listed, the item once it is listed.
  bool SelectFileNamed(const QString& name);

  QTreeView* Tree() const { return m_Tree; }
  QListWidget* FileList() const { return m_List; }
  QSplitter* Splitter() const { return m_Splitter; }

  // Whether a file of this name is a library the list shows.
  static bool IsLibraryName(const QString& name);

signals:
  // The user clicked a folder of the tree (its file-system path, or empty).
  void folderClicked(const QString& dir);
  // The user double-clicked an item of the file list.
  void fileActivated(int row);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // Shows a folder of the tree: its row in the middle, its name from the left.
  void ScrollToFolder(const QModelIndex& index);
  // Lists the next part of the folder; schedules the part after it.
  void ListMore(int listing);

  QSplitter* m_Splitter = nullptr;
  QTreeView* m_Tree = nullptr;
  QFileSystemModel* m_Model = nullptr;
  QListWidget* m_List = nullptr;
  int m_nListing = 0;  // counts listings, so that a newer one ends an older one
  std::shared_ptr<std::filesystem::directory_iterator> m_Rest;  // where the listing goes on; none when done
  QString m_sFileToSelect;  // SelectFileNamed's name not yet listed
  QString m_sPendingFolder;  // selected and kept in view until the user takes over the tree
};

}  // namespace ombrelia::app
