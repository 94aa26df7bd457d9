// The one home of the editor's window state: the open library, the busy flag
// that every command shares, the selection of the thumbnail grid, the image
// last shown, the recent-files list, the package password list and the
// settings. Every window and command of the editor reaches it through the one
// instance the application makes; nothing of it lives in globals of the core.
//
// What decides which commands may run (the open library, the last edit, the
// busy flag, a job changing the library, edits held) changes only through
// its setters, which emit changed(): the toolbar listens and recomputes its
// buttons, so no command or routine updates them by hand.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

#include "app/Job.h"
#include "app/LastEdit.h"
#include "core/GameImages.h"
#include "core/Progress.h"
#include "formats/PakPasswordList.h"
#include "formats/Settings.h"

class QWidget;

namespace ombrelia::app {

struct EditorState : public QObject {
  Q_OBJECT
public:
  explicit EditorState(const QString& appDir, TOmbreliaSettings settings = {})
      : g_sAppDir(appDir),
        Settings(std::move(settings)),
        g_PakPasswordList(appDir.toStdString(), Settings.Secrets.DefaultPassword, Settings.CodePage) {}

  QString g_sAppDir;                          // the program's folder, with a trailing separator
  TOmbreliaSettings Settings;                 // package secrets and the legacy code page
  TPakPasswordList g_PakPasswordList;         // "Pak.txt"
  QStringList g_RecentFiles;                  // most recent first, at most 20

  QString g_sCurrentDir;                       // the folder last chosen in the folder tree

  int32_t g_nSelCol = 0, g_nSelRow = 0;  // grid cell last selected
  int32_t g_nSelIndex = 0;               // its image number: row * 10 + column
  int32_t g_nImageWidth = 0, g_nImageHeight = 0;  // the image last shown
  int32_t g_nImageX = 0, g_nImageY = 0;           // its offset (0 on every selection before the read)

  // The open library, or none.
  TGameImages* Library() const { return m_Library.get(); }
  bool IsOpen() const { return m_Library != nullptr; }
  // Replaces the open library (none: closes it); the library before goes.
  void SetLibrary(std::unique_ptr<TGameImages> library);
  // What "撤销" takes back, or none; the kept files of the one before go.
  TLastEdit* LastEdit() const { return m_LastEdit.get(); }
  void SetLastEdit(std::unique_ptr<TLastEdit> edit);
  std::unique_ptr<TLastEdit> TakeLastEdit();
  // A command runs: every other command returns at once.
  bool Busy() const { return m_boBusy; }
  void SetBusy(bool busy);
  // A job writes the open library: nothing else reads it meanwhile.
  bool Changing() const { return m_boChanging; }
  void SetChanging(bool changing);
  // The open library is damaged: no edit until the user allows it.
  bool EditsHeld() const { return m_boEditsHeld; }
  void SetEditsHeld(bool held);

signals:
  // The library, the last edit or one of the flags changed.
  void changed();

private:
  std::unique_ptr<TGameImages> m_Library;
  std::unique_ptr<TLastEdit> m_LastEdit;
  bool m_boBusy = false;
  bool m_boChanging = false;
  bool m_boEditsHeld = false;
};

// Sets the busy flag for a scope and clears it on every way out. Use:
//   if (state.Busy()) return;  TBusyGuard busy(state);
class TBusyGuard {
public:
  explicit TBusyGuard(EditorState& state) : m_State(state) { m_State.SetBusy(true); }
  ~TBusyGuard() { m_State.SetBusy(false); }
  TBusyGuard(const TBusyGuard&) = delete;
  TBusyGuard& operator=(const TBusyGuard&) = delete;

private:
  EditorState& m_State;
};

// What a command needs of the main window once it has changed the library or
// the state: the main window implements it, tests may supply their own.
class IEditorView {
public:
  virtual ~IEditorView() = default;
  // After an edit: grid rows from the image count, the grid repainted, and
  // the image at the selected position shown with its new values (the
  // picture, the grid's current cell, status panes 2 to 4); none selected,
  // nothing shown. A selection past the last image keeps the picture, with
  // shown as the image number of pane 3.
  virtual void RefreshView(int32_t shown) = 0;
  // The display steps of a grid selection (column, row).
  virtual void ShowImage(int32_t col, int32_t row) = 0;
  // Closes the open library and opens fileName.
  virtual void OpenLibraryFile(const QString& fileName) = 0;
  // The window's own commands: the open dialog then the opening, closing the
  // library, the home page, the animation preview, closing the window.
  virtual void ChooseAndOpenLibrary() = 0;
  virtual void CloseLibrary() = 0;
  virtual void OpenHomePage() = 0;
  virtual void PreviewAnimation() = 0;
  virtual void CloseWindow() = 0;
  // One of the five status panes (0 to 4).
  virtual void SetStatusText(int pane, const QString& text) = 0;
  virtual QString StatusText(int pane) const = 0;
  // The parent of the command's dialogs.
  virtual QWidget* DialogParent() = 0;
  // Runs work as a job of the window, for commands without a dialog of
  // their own to show it in (trim all, a drop): the progress bar under the
  // picture with its cancel button (and Esc) while it runs; onFinished on
  // the window's thread once it has ended. The command ends with the job:
  // the window takes its buttons and the file list back after onFinished.
  virtual void RunJob(TJob::TWork work, TJob::TOnFinished onFinished) = 0;
};


}  // namespace ombrelia::app
