// "撤销" and "重做": steps of the current library's history taken back or done
// again after one confirmation that names them. Replaced files are put back
// together (core/EditHistory.h) and the library is read again at the image
// shown; an offset gets its value before (or after) the edit again.
#include "app/commands/CommandSupport.h"
#include <QCoreApplication>
#include <QPointer>

#include "app/LogFile.h"
#include "app/commands/EditRecorder.h"
#include "transfers/SingleTransfer.h"

namespace ombrelia::app {
namespace {

QString WalkQuestion(bool back, int count, const QString& last) {
  if (count == 1)
    return back ? QCoreApplication::translate("ombrelia", "撤销上一次修改“%1”？").arg(last)
                : QCoreApplication::translate("ombrelia", "重做修改“%1”？").arg(last);
  return back ? QCoreApplication::translate("ombrelia", "撤销最近的 %1 次修改，直到“%2”？").arg(count).arg(last)
              : QCoreApplication::translate("ombrelia", "重做 %1 次修改，直到“%2”？").arg(count).arg(last);
}

// The status bar's note when the way back of a step could not be kept.
QString NotKeptText(bool back, TEditHistory::TKept kept) {
  if (kept == TEditHistory::TKept::tooLarge) return TooLargeForUndoText();
  return back ? QCoreApplication::translate("ombrelia", "此次撤销无法重做") : NoUndoText();
}

}  // namespace

void CommandWalkHistory(TCommandContext& c, bool back, int count) {
  QPointer<TDocument> document = c.state.Document();
  TEditHistory& history = document->History();
  const auto& steps = back ? history.UndoSteps() : history.RedoSteps();
  // "撤销" with only steps to do again shows them.
  if (back && steps.empty() && history.CanRedo()) return c.view.ShowHistoryMenu();
  count = std::min<int>(count, int(steps.size()));
  if (count <= 0) return;
  const QString last = QString::fromStdString(steps[steps.size() - size_t(count)].name);
  if (!c.questions.Confirm(WalkQuestion(back, count, last))) return;

  const TGridSelection selection = document->Selection();
  std::string error;
  QString note;
  bool released = false;  // the library let go of its files for a step of files
  for (int i = 0; i < count && error.empty(); ++i) {
    const TEditHistory::TStep& step = back ? history.UndoSteps().back() : history.RedoSteps().back();
    if (step.IsOffset() && released) {
      // An offset is written through the library: read it again first.
      c.view.ReopenLibrary();
      if (!document || !document->HasLibrary()) return;
      released = false;
    }
    TCommandRun run(c);
    try {
      if (step.IsOffset()) {
        history.CheckUnchanged();
        const TTransferResult result = SetImageOffset(document->Library(), step.index, back ? step.before : step.after);
        if (!result.ok) {
          ShowResultMessage(c.questions, result);
          break;
        }
        back ? history.OffsetUndone() : history.OffsetRedone();
      } else {
        // The library lets go of its files before they are replaced.
        if (document->HasLibrary()) document->ReleaseLibrary();
        released = true;
        const TEditHistory::TKept kept = back ? history.UndoFiles() : history.RedoFiles();
        if (kept != TEditHistory::TKept::kept) {
          note = NotKeptText(back, kept);
          if (!history.WhyNotKept().empty()) WriteLogMsg(note + QStringLiteral(": ") + FromUtf8(history.WhyNotKept()));
        }
      }
    } catch (const std::exception& e) {
      error = e.what();
    }
  }
  document->HistoryChanged();
  if (!error.empty())
    ShowFailure(c.questions,
                back ? QCoreApplication::translate("ombrelia", "撤销失败 ！！！") : QCoreApplication::translate("ombrelia", "重做失败 ！！！"),
                error);
  if (released || !document->HasLibrary()) c.view.ReopenLibrary();
  if (!document || !c.state.IsOpen()) return;
  c.view.ShowImage(selection.col, selection.row);
  if (!note.isEmpty()) c.view.SetStatusText(4, note);
}

void CommandUndo(TCommandContext& c) { CommandWalkHistory(c, true, 1); }

}  // namespace ombrelia::app
