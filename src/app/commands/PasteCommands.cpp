// Images copied from a library pasted into the current one (or the same):
// before the selected image, over the images from it on, or after the last
// one when the selection is past it; each image as an import of its
// exported picture stores it, with its offset, in one save and one undo step.
#include <QCoreApplication>
#include <QFileInfo>
#include <memory>

#include "app/commands/CommandWork.h"
#include "transfers/CopyImages.h"

namespace ombrelia::app {

void CommandPasteImages(TCommandContext& c, const TImageClip& clip, bool replace) {
  if (!clip.source || !clip.source->HasLibrary()) return;
  TGameImages& target = *c.state.Library();
  const TGameImages& source = clip.source->Library();
  const int32_t index = SelectedIndex(c);
  TCopyOptions options;
  options.first = clip.first;
  options.last = clip.last;
  options.at = index;
  const bool append = index >= target.ImageCount();
  options.mode = append ? cmAppend : replace ? cmReplace : cmInsert;
  // Packages take the compression last chosen in "批量导入图片".
  options.btEncr0 = target.ImageType() == t_Quilbrent ? c.dialogs.frmInPutManyDlg->Choice().btEncr0 : 0;

  const QString where = append    ? QCoreApplication::translate("ombrelia", "添加到尾部")
                        : replace ? QCoreApplication::translate("ombrelia", "从第 %1 号图片起覆盖").arg(index)
                                  : QCoreApplication::translate("ombrelia", "插入到第 %1 号图片之前").arg(index);
  if (!c.questions.Confirm(QCoreApplication::translate("ombrelia", "将 %1 的第 %2-%3 号图片（共 %4 张）%5？")
                               .arg(QFileInfo(clip.source->FileName()).fileName())
                               .arg(clip.first)
                               .arg(clip.last)
                               .arg(clip.Count())
                               .arg(where)))
    return;

  // Busy until the job has ended; the window shows its progress. The source
  // stays open meanwhile: no tab closes while a command runs.
  auto run = std::make_shared<TCommandRun>(c);
  RunEditJob(
      c, QCoreApplication::translate("ombrelia", "粘贴"), WindowJobs(c.view),
      [&source, &target, options](IProgress& progress) { return CopyImages(source, target, options, &progress); },
      [c, run](const TTransferResult& result) mutable {
        run.reset();
        if (result.ok)
          c.questions.Message(QCoreApplication::translate("ombrelia", "图片粘贴成功(%1) ！！！").arg(result.done));
        else
          ReportResult(c.questions, result);
        c.view.RefreshView(SelectedIndex(c));
        ReopenIfUnsaved(c, result);
      });
}

}  // namespace ombrelia::app
