// "撤销": the last edit of the open library taken back after a confirmation
// that names it. Replaced files are put back together and the library is
// opened again at the image shown; an offset gets its old value again.
#include "app/commands/CommandSupport.h"
#include <QCoreApplication>

#include "transfers/SingleTransfer.h"

namespace ombrelia::app {

void CommandUndo(TCommandContext& c) {
  if (!c.questions.Confirm(QCoreApplication::translate("ombrelia", "撤销上一次修改“%1”？").arg(c.state.Document()->LastEdit()->name))) return;
  const std::unique_ptr<TLastEdit> edit = c.state.Document()->TakeLastEdit();
  const TGridSelection selection = c.state.Document()->Selection();
  const int32_t col = selection.col, row = selection.row;
  if (edit->offset) {
    TTransferResult result;
    {
      TCommandRun run(c);
      result = SetImageOffset(*c.state.Library(), edit->offset->index, edit->offset->offset);
    }
    if (!result.ok) ShowResultMessage(c.questions, result);
    c.view.ShowImage(col, row);
    return;
  }
  std::string error;
  {
    TCommandRun run(c);
    // The library lets go of its files before they are replaced.
    c.state.Document()->ReleaseLibrary();
    try {
      edit->files->Restore();
    } catch (const std::exception& e) {
      error = e.what();
    }
  }
  if (!error.empty()) ShowFailure(c.questions, QCoreApplication::translate("ombrelia", "撤销失败 ！！！"), error);
  c.view.ReopenLibrary();
  if (c.state.IsOpen()) c.view.ShowImage(col, row);
}

}  // namespace ombrelia::app
