// The window's shape kept between runs: its geometry (size, place, maximised)
// and the positions of its splitters, which include the folder pane's width.
// They live in "Window.ini" in the program's folder, beside "Config.ini",
// whose format they leave alone. A missing or unreadable file leaves the
// design sizes; a value that does not restore is skipped.
#pragma once

#include <QList>
#include <QString>

class QSplitter;
class QWidget;

namespace ombrelia::app {

inline constexpr const char* kWindowLayoutName = "Window.ini";

class TWindowLayout {
public:
  // window: the main window; splitters: in a fixed order, each saved under
  // its object name.
  TWindowLayout(QWidget& window, QList<QSplitter*> splitters, QString appDir);

  // Puts back what the last run saved; false when nothing was saved.
  bool Restore();
  // Writes the window's shape now (at the end of a run).
  void Save() const;

  QString FilePath() const { return m_sAppDir + QLatin1String(kWindowLayoutName); }

private:
  QWidget& m_Window;
  QList<QSplitter*> m_Splitters;
  QString m_sAppDir;
};

}  // namespace ombrelia::app
