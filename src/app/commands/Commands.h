// The commands behind the toolbar. Each is called by the window's dispatcher
// only when the preconditions of its row of the toolbar's table hold (no
// command running; a library open, an edit to take back, where the row says
// so): the commands do not test them again. A command sets the busy flag for
// its whole run (TCommandRun), shows its dialog, runs what the user chose
// through the transfer layer (as a job where it is long), shows the result
// through the questions interface and refreshes the window through the view.
#pragma once

#include <QStringList>
#include <QWidget>
#include <memory>

#include "app/EditorState.h"
#include "app/ImageClipboard.h"
#include "app/Questions.h"

namespace ombrelia::app {

// The command dialogs, each created once for the program's life and keeping
// its values from one use to the next (commands/DialogSet.h).
class TDialogSet;
struct TDialogSetDeleter {
  void operator()(TDialogSet* dialogs) const;
};
using TDialogSetPtr = std::unique_ptr<TDialogSet, TDialogSetDeleter>;

// Creates the dialogs in the order the program creates its windows:
// 数据转换, 新建, 删除图片, 图片导入, 批量导入图片, 批量导出图片, 偏移坐标,
// Pak补丁密码管理, Pak文件密码修改.
TDialogSetPtr CreateDialogSet(QWidget* parent);

struct TCommandContext {
  EditorState& state;
  IQuestions& questions;
  IEditorView& view;
  TDialogSet& dialogs;
};

void CommandOpenFile(TCommandContext& context);        // 打开
void CommandCreateFile(TCommandContext& context);      // 新建
void CommandPasswordList(TCommandContext& context);    // 密码管理
void CommandChangePassword(TCommandContext& context);  // 密码更改
void CommandImport(TCommandContext& context);          // 导入
void CommandExport(TCommandContext& context);          // 导出
void CommandImportMany(TCommandContext& context);      // 批量导入
void CommandExportMany(TCommandContext& context);      // 批量导出
void CommandOffset(TCommandContext& context);          // 坐标
void CommandDelete(TCommandContext& context);          // 删除
void CommandConvert(TCommandContext& context);         // 数据转换
void CommandTrim(TCommandContext& context);            // 优化
void CommandTrimAll(TCommandContext& context);         // 优化所有
void CommandUndo(TCommandContext& context);            // 撤销
void CommandCloseFile(TCommandContext& context);       // 关闭文件
void CommandHomePage(TCommandContext& context);        // 官方网站
void CommandPreview(TCommandContext& context);         // 动画预览
void CommandQuit(TCommandContext& context);            // 退出
// Takes back (back) or does again count steps of the current library's
// history, after one confirmation naming them; the history menus call it.
void CommandWalkHistory(TCommandContext& context, bool back, int count);
// 导出精灵表: the images first to last as a sprite sheet with its atlas.
void CommandExportSheet(TCommandContext& context, int32_t first, int32_t last);
// 粘贴: the images of clip before the selected image (replace: over the
// images from it on), or after the last one when the selection is past it.
void CommandPasteImages(TCommandContext& context, const TImageClip& clip, bool replace);
// The images first to last dragged before image `before` of the same
// library (the image count: after the last one): moved there.
void CommandMoveImages(TCommandContext& context, int32_t first, int32_t last, int32_t before);
// Picture files or one folder dropped on the grid's cell index: imported
// before it, or appended when index is past the last image.
void CommandDropImport(TCommandContext& context, const QStringList& paths, int32_t index);

}  // namespace ombrelia::app
