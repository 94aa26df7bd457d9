// The selected images dragged to another place of the grid: moved there as
// they are stored (nothing is encoded again), after a confirmation, in one
// save that one undo step takes back.
#include <QCoreApplication>
#include <memory>

#include "app/commands/CommandSupport.h"
#include "transfers/CopyImages.h"

namespace ombrelia::app {

void CommandMoveImages(TCommandContext& c, int32_t first, int32_t last, int32_t before) {
  TGameImages& library = *c.state.Library();
  const int32_t count = last - first + 1;
  // Dropped on the range itself or just after it: nothing moves.
  if (first < 0 || count <= 0 || (before >= first && before <= last + 1)) return;
  const int32_t to = before < first ? before : before - count;
  const QString where = before >= library.ImageCount()
                            ? QCoreApplication::translate("ombrelia", "移到尾部")
                            : QCoreApplication::translate("ombrelia", "移到第 %1 号图片之前").arg(before);
  const QString question =
      count == 1 ? QCoreApplication::translate("ombrelia", "将第 %1 号图片%2？").arg(first).arg(where)
                 : QCoreApplication::translate("ombrelia", "将第 %1-%2 号图片（共 %3 张）%4？").arg(first).arg(last).arg(count).arg(where);
  if (!c.questions.Confirm(question)) return;
  auto run = std::make_shared<TCommandRun>(c);
  RunEditJob(
      c, QCoreApplication::translate("ombrelia", "移动"), WindowJobs(c.view),
      [&library, first, last, to](IProgress& progress) { return MoveImages(library, first, last, to, &progress); },
      [c, run, to](const TTransferResult& result) mutable {
        run.reset();
        if (!result.ok) ReportResult(c.questions, result);
        // The moved images' first is the one selected at its new place.
        if (result.ok) SelectImage(c, to);
        c.view.RefreshView(SelectedIndex(c));
        ReopenIfUnsaved(c, result);
      });
}

}  // namespace ombrelia::app
