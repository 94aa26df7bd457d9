// Recording an edit of the open library as a step of its history, for "撤销".
#pragma once

#include <QCoreApplication>
#include <QPointer>
#include <QString>
#include <memory>

#include "app/commands/Commands.h"
#include "core/KeptFiles.h"
#include "transfers/Transfer.h"

namespace ombrelia::app {

// The text of the status bar's last pane after an edit that cannot be taken back.
inline QString NoUndoText() { return QCoreApplication::translate("ombrelia", "此次修改无法撤销"); }
// ...and after one whose kept files alone are over the history's bound.
inline QString TooLargeForUndoText() {
  return QCoreApplication::translate("ombrelia", "此次修改超出撤销记录的容量，无法撤销");
}

// Made just before an edit writes the library: every file of the library
// the edit replaces is kept. Finish makes them a step of the library's
// history (the redo steps go); an edit whose files could not all be kept (a
// file system without hard links, a file written in place) ends the
// history, and the status bar says so, as it does when the step is over the
// history's bound.
class TEditRecorder {
public:
  TEditRecorder(const TCommandContext& context, const QString& name);
  ~TEditRecorder();
  TEditRecorder(const TEditRecorder&) = delete;
  TEditRecorder& operator=(const TEditRecorder&) = delete;

  void Finish();

private:
  TCommandContext m_Context;
  QPointer<TDocument> m_Document;  // the library edited
  QString m_sName;
  std::unique_ptr<TEditKeeper> m_Keeper;
};

// Records an offset edit of image index whose offset was old and is now now.
void RecordOffsetEdit(TCommandContext& context, int32_t index, TPoint old, TPoint now);

}  // namespace ombrelia::app
