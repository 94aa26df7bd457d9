// The recent-files list and its file "Config.ini" in the program's folder:
// the full paths of the libraries last opened, most recent first, at most 20,
// one per line (UTF-8). Despite its name the file has no sections or keys.
// The open button's drop-down menu shows one entry per path; an entry's text
// and hint are both the path, and a click opens it.
//
// The list is written at every change (a failure to write is ignored: the
// list and the menu in memory change all the same) and read once at
// start-up, when lines naming files that no longer exist are dropped. When a
// path is opened again under another letter case, the list takes the new
// spelling while the menu entry is only moved: it keeps its old text until
// the menu is next rebuilt.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QMenu;

namespace ombrelia::app {

inline constexpr const char* kRecentFilesName = "Config.ini";
inline constexpr int kMaxRecentFiles = 20;

class TRecentFiles {
public:
  // list: the editor state's g_RecentFiles; menu: PopupMenuDown; open: called
  // with an entry's path when the entry is clicked (RecentFileClick).
  TRecentFiles(QStringList& list, QMenu& menu, QString appDir, std::function<void(const QString&)> open);

  void AddRecentFile(const QString& path);
  void LoadRecentFiles();
  void RebuildMenu();

  QString FilePath() const { return m_sAppDir + QLatin1String(kRecentFilesName); }
  // The hints (paths) of the menu entries, top to bottom.
  QStringList MenuHints() const;
  QStringList MenuTexts() const;

private:
  bool Save() const;

  QStringList& m_List;
  QMenu& m_Menu;
  QString m_sAppDir;
  std::function<void(const QString&)> m_Open;
};

}  // namespace ombrelia::app
