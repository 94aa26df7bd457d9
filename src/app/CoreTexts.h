// The texts the layers below the window hand up as UTF-8 (the results'
// messages such as "图片导出失败 ！！！", the overwrite question of a new
// library) in the window's language. The layers know no Qt and keep their
// Chinese texts; the window translates them here, where they arrive. Causes of
// failures are English already and pass unchanged.
#pragma once

#include <QString>
#include <string>

namespace ombrelia::app {

// text in the chosen language; a text without a translation (a cause, a file
// name) as it stands.
QString CoreText(const std::string& text);

}  // namespace ombrelia::app
