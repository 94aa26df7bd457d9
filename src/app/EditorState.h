// The editor's state: the open libraries (as documents, through their
// manager), the busy flag that every command shares, the recent-files list,
// the package password list and the settings. Every window and command of
// the editor reaches it through the one instance the application makes;
// nothing of it lives in globals of the core.
//
// What decides which commands may run (the current document and its last
// edit and flags, the busy flag) changes only through setters that emit
// changed(): the toolbar listens and recomputes its buttons, so no command
// or routine updates them by hand.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

#include "app/DocumentManager.h"
#include "app/Job.h"
#include "core/GameImages.h"
#include "core/Progress.h"
#include "formats/PakPasswordList.h"
#include "formats/Settings.h"

class QWidget;

namespace ombrelia::app {

struct EditorState : public QObject {
  Q_OBJECT
public:
  explicit EditorState(const QString& appDir, TOmbreliaSettings settings = {});

  QString g_sAppDir;                          // the program's folder, with a trailing separator
  TOmbreliaSettings Settings;                 // package secrets and the legacy code page
  TPakPasswordList g_PakPasswordList;         // "Pak.txt"
  QStringList g_RecentFiles;                  // most recent first, at most 20

  QString g_sCurrentDir;                       // the folder last chosen in the folder tree

  TDocumentManager& Documents() { return m_Documents; }
  // The current document (the open library), or none.
  TDocument* Document() const { return m_Documents.Current(); }
  // The current document's library, or none.
  TGameImages* Library() const {
    return Document() && Document()->HasLibrary() ? &Document()->Library() : nullptr;
  }
  bool IsOpen() const { return Library() != nullptr; }
  // A command runs: every other command returns at once.
  bool Busy() const { return m_boBusy; }
  void SetBusy(bool busy);

signals:
  // The current document, its history or flags, or the busy flag changed.
  void changed();

private:
  TDocumentManager m_Documents;
  bool m_boBusy = false;
};

// Sets the busy flag, and the current document's, for a scope and clears
// them on every way out. Use:
//   if (state.Busy()) return;  TBusyGuard busy(state);
class TBusyGuard {
public:
  explicit TBusyGuard(EditorState& state);
  ~TBusyGuard();
  TBusyGuard(const TBusyGuard&) = delete;
  TBusyGuard& operator=(const TBusyGuard&) = delete;

private:
  EditorState& m_State;
  QPointer<TDocument> m_Document;  // the document may close meanwhile (undo closes it)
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
  // Opens fileName as a new document, made current; a file already open
  // only becomes the current document again.
  virtual void OpenLibraryFile(const QString& fileName) = 0;
  // Reads the current document's library again from its files (its last
  // history stays; its selection stays) and shows it; a library that can no
  // longer be read is reported and its document closed.
  virtual void ReopenLibrary() = 0;
  // Opens the undo button's menu of the history's steps (once the command
  // that asks for it has ended).
  virtual void ShowHistoryMenu() = 0;
  // The window's own commands: the open dialog then the opening, closing the
  // current library, the home page, the animation preview, closing the window.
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
