// "打开", "关闭文件", "官方网站", "动画预览" and "退出": commands the window
// carries out itself (its open dialog and opening, its preview window, its
// closing), called from the toolbar's table like every other.
#include "app/commands/Commands.h"

namespace ombrelia::app {

void CommandOpenFile(TCommandContext& c) { c.view.ChooseAndOpenLibrary(); }
void CommandCloseFile(TCommandContext& c) { c.view.CloseLibrary(); }
void CommandHomePage(TCommandContext& c) { c.view.OpenHomePage(); }
void CommandPreview(TCommandContext& c) { c.view.PreviewAnimation(); }
void CommandQuit(TCommandContext& c) { c.view.CloseWindow(); }

}  // namespace ombrelia::app
