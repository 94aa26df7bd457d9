// Keeps the open library's edits honest towards its files: what opening
// found damaged holds the edits back until the user allows them, and a file
// another program changed since the opening is never saved over.
//
// The library itself refuses an edit once one of its files changed on disk
// (TGameImages::CheckUnchangedOnDisk); the guard says so before a command
// starts, with the offer to open the library again, and watches the files
// (QFileSystemWatcher) so that the window tells of such a change when it
// happens. The editor's own saves and offsets leave the library's memory of
// its files up to date, so they never count as changes.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>

#include "app/EditorState.h"
#include "app/Questions.h"

namespace ombrelia::app {

class TNoticeBar;

// The text of the message and the bar for a library file changed on disk.
QString ChangedOnDiskText(const QString& file);

class TLibraryGuard : public QObject {
  Q_OBJECT
public:
  // questions: the window's questions interface, which a test may replace
  // after the window is made (hence the pointer, read at each question).
  TLibraryGuard(EditorState& state, IEditorView& view, IQuestions* const& questions, TNoticeBar& bar,
                QObject* parent = nullptr);

  // After the current document's library was read (opened, or read
  // again): its damage goes to the log; then Shown.
  void Opened();
  // Another document (or none) is current: the bar shows what holds for it
  // (its damage while its edits are held, a change on disk) and its files
  // are the ones watched.
  void Shown();
  // Before a command that changes the library: false (the command must not
  // run) when a file of the library was changed by another program, after
  // saying so and offering to open the library again.
  bool BeforeEdit();
  // After any command: a change on disk it met shows in the bar.
  void AfterCommand();
  // Opens the library again at the image shown.
  void Reopen();

  QFileSystemWatcher& Watcher() { return m_Watcher; }

private:
  void FileChanged();
  void WatchFiles();
  // The file changed on disk ("" none), or "" without an open library.
  QString ChangedFile() const;

  EditorState& m_State;
  IEditorView& m_View;
  IQuestions* const& m_Questions;
  TNoticeBar& m_Bar;
  QFileSystemWatcher m_Watcher;
};

}  // namespace ombrelia::app
