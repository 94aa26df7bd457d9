// "导出精灵表…" on the grid's selection: the selected images packed into one
// PNG with its JSON atlas beside it.
#include <QCoreApplication>
#include <QFileInfo>

#include "app/commands/CommandSupport.h"
#include "transfers/SpriteSheet.h"

namespace ombrelia::app {

// Exports images first through last, both included, as one sprite sheet. It returns without a word
// while busy, with no library open, or when the range is negative, reversed or runs past the last
// image.
void CommandExportSheet(TCommandContext& c, int32_t first, int32_t last) {
  if (c.state.Busy() || !c.state.IsOpen()) return;
  TGameImages& library = *c.state.Library();
  if (first < 0 || last < first || last >= library.ImageCount()) return;
  TCommandRun run(c);
  TFileDialogOptions options;
  options.title = QCoreApplication::translate("ombrelia", "导出精灵表");
  options.filter = QCoreApplication::translate("ombrelia", "PNG 精灵表 (*.png)");
  options.directory = c.dialogs.sExportFolder;
  // Both numbers are padded to five digits, so exporting images 3 to 12 proposes
  // "00003-00012.png".
  options.proposedName =
      QStringLiteral("%1-%2.png").arg(first, 5, 10, QLatin1Char('0')).arg(last, 5, 10, QLatin1Char('0'));
  options.defaultSuffix = QStringLiteral("png");
  const auto answer = c.questions.SaveFile(options);
  if (!answer) return;
  QString path = answer->path;
  // A name with any other suffix gets ".png" appended, so "sheet.jpg" becomes "sheet.jpg.png"; the
  // folder of the final path is remembered for the next export.
  if (QFileInfo(path).suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) != 0)
    path += QStringLiteral(".png");
  c.dialogs.sExportFolder = QFileInfo(path).absolutePath();
  // The sheet is written with default options; the atlas goes beside the PNG and the outcome is
  // reported either way.
  const TTransferResult result = ExportSpriteSheet(library, first, last, ToPath(path), TSheetOptions{});
  ReportResult(c.questions, result);
}

}  // namespace ombrelia::app
