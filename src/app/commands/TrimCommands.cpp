// "优化" and "优化所有": the selected image, or every image, trimmed to its
// visible content.
#include "app/commands/CommandSupport.h"
#include <QCoreApplication>
#include <memory>

#include "app/commands/EditRecorder.h"
#include "transfers/TrimImages.h"

namespace ombrelia::app {

void CommandTrim(TCommandContext& c) {
  const int32_t n = SelectedIndex(c);
  TTransferResult result;
  {
    TCommandRun run(c);
    TEditRecorder record(c, QCoreApplication::translate("ombrelia", "优化"));
    result = TrimImage(*c.state.Library(), n);
  }
  // The window shows the trimmed image with its new size and offset.
  c.view.RefreshView(n);
  ShowResultMessage(c.questions, result);
  ReopenIfUnsaved(c, result);
}

void CommandTrimAll(TCommandContext& c) {
  // Busy until the job has ended; the window shows its progress.
  auto run = std::make_shared<TCommandRun>(c);
  TGameImages* library = c.state.Library();
  RunEditJob(
      c, QCoreApplication::translate("ombrelia", "优化所有"), WindowJobs(c.view),
      [library](IProgress& progress) { return TrimAllImages(*library, &progress); },
      [c, run](const TTransferResult& result) mutable {
        run.reset();
        // The selected image is shown trimmed; with the selection past the
        // last image, pane 3 shows the number of images gone through.
        c.view.RefreshView(result.shown);
        if (!ReportStopped(c.questions, result)) ShowResultMessage(c.questions, result);
        ReopenIfUnsaved(c, result);
      });
}

}  // namespace ombrelia::app
