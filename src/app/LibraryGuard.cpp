/*
 * Ties the open library's state to the notice bar and a file watcher. Opened logs damage, then
 * calls Shown, which clears the bar, shows held edits, watches the current library's files again
 * and runs AfterCommand. BeforeEdit and AfterCommand both ask the library which file changed on
 * disk. The watcher's signal re-arms the watch and reports such a change. Reopen clears the undo
 * history before the view reads the library again.
 */
#include "app/LibraryGuard.h"

#include <QCoreApplication>
#include <QTimer>

#include "app/AppHome.h"
#include "app/LogFile.h"
#include "app/NoticeBar.h"

namespace ombrelia::app {

QString ChangedOnDiskText(const QString& file) {
  return QCoreApplication::translate("ombrelia", "文件 %1 已被其他程序修改。").arg(file);
}

TLibraryGuard::TLibraryGuard(EditorState& state, IEditorView& view, IQuestions* const& questions, TNoticeBar& bar,
                             QObject* parent)
    : QObject(parent), m_State(state), m_View(view), m_Questions(questions), m_Bar(bar) {
  connect(&m_Watcher, &QFileSystemWatcher::fileChanged, this, &TLibraryGuard::FileChanged);
  connect(&m_Bar, &TNoticeBar::editAnyway, this, [this] {
    // Allowing edits only releases the current document's hold; with no document it does nothing.
    if (TDocument* document = m_State.Document()) document->SetEditsHeld(false);
  });
  connect(&m_Bar, &TNoticeBar::reopen, this, &TLibraryGuard::Reopen);
}

void TLibraryGuard::Opened() {
  const TDocument* document = m_State.Document();
  // Damage is logged only here, on a read, not on each tab switch that calls Shown; a sound
  // library logs nothing.
  if (document && m_State.IsOpen() && document->Damage().kind != TLibraryDamage::dkSound)
    WriteLogMsg(QCoreApplication::translate("ombrelia", "文件已损坏 %1: %2")
                    .arg(FromNativePath(document->Library().FileName()), QString::fromStdString(document->Damage().cause)));
  Shown();
}

void TLibraryGuard::Shown() {
  m_Bar.Clear();
  const TDocument* document = m_State.Document();
  if (document && m_State.IsOpen() && document->EditsHeld()) {
    const QString file = FromNativePath(document->Library().FileName());
    const QString cause = QString::fromStdString(document->Damage().cause);
    m_Bar.ShowDamage(QCoreApplication::translate("ombrelia", "文件 %1 已损坏（%2）。可以查看其中可读的图片；编辑已停用，以免丢失图片。")
                         .arg(file, cause));
  }
  WatchFiles();
  AfterCommand();
}

void TLibraryGuard::WatchFiles() {
  const QStringList watched = m_Watcher.files();
  // Every old path is dropped first, so switching documents stops watching the previous library's
  // files; with nothing open, nothing is added.
  if (!watched.isEmpty()) m_Watcher.removePaths(watched);
  if (!m_State.IsOpen()) return;
  for (const auto& file : m_State.Library()->OpenedFiles()) m_Watcher.addPath(FromNativePath(file.string()));
}

QString TLibraryGuard::ChangedFile() const {
  if (!m_State.IsOpen()) return {};
  return FromNativePath(m_State.Library()->ChangedOnDisk());
}

bool TLibraryGuard::BeforeEdit() {
  const QString changed = ChangedFile();
  if (changed.isEmpty()) return true;
  m_Bar.ShowChangedOnDisk(ChangedOnDiskText(changed));
  WriteLogMsg(QCoreApplication::translate("ombrelia", "拒绝修改 %1: 文件已被其他程序修改").arg(changed));
  // Whether or not the user chooses to reopen, false is returned and the command does not run on
  // the changed files.
  if (m_Questions->Confirm(ChangedOnDiskText(changed) +
                          QCoreApplication::translate("ombrelia", "\n为免覆盖其他程序所做的修改，本次修改未执行。\n是否重新打开此文件？")))
    Reopen();
  return false;
}

void TLibraryGuard::AfterCommand() {
  const QString changed = ChangedFile();
  if (!changed.isEmpty()) m_Bar.ShowChangedOnDisk(ChangedOnDiskText(changed));
}

void TLibraryGuard::FileChanged() {
  if (!m_State.IsOpen()) return;
  // A command may be saving the library right now: its own write is judged
  // once it is done.
  if (m_State.Busy()) {
    // While a command is busy the check is retried every 200 ms until it ends, so the editor's own
    // write is judged only after the library has updated its record of its files.
    QTimer::singleShot(200, this, &TLibraryGuard::FileChanged);
    return;
  }
  // A file replaced by a rename is no longer watched under its name.
  WatchFiles();
  const QString changed = ChangedFile();
  if (changed.isEmpty()) return;  // the editor's own save or offset
  // Status pane 4 is the one that normally shows the zoom.
  m_View.SetStatusText(4, QCoreApplication::translate("ombrelia", "文件已被其他程序修改"));
  m_Bar.ShowChangedOnDisk(ChangedOnDiskText(changed));
}

void TLibraryGuard::Reopen() {
  // Ignored during a command or with no library open, since reading again replaces the library a
  // command may be using.
  if (m_State.Busy() || !m_State.IsOpen()) return;
  // Another program's change: no step of the history fits the files now.
  m_State.Document()->History().Clear();
  m_State.Document()->HistoryChanged();
  m_View.ReopenLibrary();
}

}  // namespace ombrelia::app
