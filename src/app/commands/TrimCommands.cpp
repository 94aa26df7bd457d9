// "优化" and "优化所有": the selected image, or every image, trimmed to its
// visible content.
#include "app/commands/CommandSupport.h"
#include "app/commands/EditRecorder.h"
#include "transfers/TrimImages.h"

namespace ombrelia::app {

void CommandTrim(TCommandContext& c) {
  if (c.state.g_boBusy || !c.state.IsOpen()) return;
  const int32_t n = c.state.g_nSelIndex;
  TTransferResult result;
  {
    TCommandRun run(c);
    TEditRecorder record(c, QStringLiteral("优化"));
    result = TrimImage(*c.state.Library(), n);
  }
  // The status pane keeps the size and offset of the image last shown (from
  // before the trim) until the image is selected again.
  c.view.RefreshView(n);
  ShowResultMessage(c.questions, result);
  ReopenIfUnsaved(c, result);
}

void CommandTrimAll(TCommandContext& c) {
  if (c.state.g_boBusy || !c.state.IsOpen()) return;
  TTransferResult result;
  {
    TCommandRun run(c);
    TEditRecorder record(c, QStringLiteral("优化所有"));
    result = TrimAllImages(*c.state.Library(), &c.view.MainProgress());
  }
  // Pane 3 shows the number of images gone through where a selection shows
  // the image number.
  c.view.RefreshView(result.shown);
  ShowResultMessage(c.questions, result);
  ReopenIfUnsaved(c, result);
}

}  // namespace ombrelia::app
