// The drop-down menu of "撤销": the steps of the current library's history
// by name, those to take back under "撤销" and those to do again under
// "重做", the next one first in each. Choosing the n-th entry of a part takes
// back (or does again) the n steps down to it.
#pragma once

#include <functional>

class QToolButton;

namespace ombrelia::app {

struct EditorState;

// walk is called with the part chosen (back: "撤销") and the number of steps.
void AttachHistoryMenu(QToolButton& button, EditorState& state, std::function<void(bool back, int count)> walk);

}  // namespace ombrelia::app
