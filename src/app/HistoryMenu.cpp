/*
 * Gives the undo button a drop-down menu that is rebuilt on every aboutToShow from the current
 * document's history. It shows a disabled line when there is nothing to undo or redo, else an undo
 * section then a redo section whose numbered entries call walk.
 */
#include "app/HistoryMenu.h"

#include <QCoreApplication>
#include <QMenu>
#include <QToolButton>

#include "app/Actions.h"
#include "app/EditorState.h"

namespace ombrelia::app {

void AttachHistoryMenu(QToolButton& button, EditorState& state, std::function<void(bool back, int count)> walk) {
  auto* menu = new QMenu(&button);
  menu->setObjectName(QStringLiteral("HistoryMenu"));
  GiveDropDown(button, *menu);
  // Filled each time it opens: the history changes with every edit.
  QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, &state, walk = std::move(walk)] {
    menu->clear();
    const TDocument* document = state.Document();
    if (!document || (!document->History().CanUndo() && !document->History().CanRedo())) {
      menu->addAction(QCoreApplication::translate("ombrelia", "没有可撤销或重做的修改"))->setEnabled(false);
      return;
    }
    for (const bool back : {true, false}) {
      const auto& steps = back ? document->History().UndoSteps() : document->History().RedoSteps();
      if (steps.empty()) continue;
      menu->addSection(back ? QCoreApplication::translate("ombrelia", "撤销")
                            : QCoreApplication::translate("ombrelia", "重做"));
      int count = 0;
      // Steps run from the back of each list, so the nearest step is entry 1; entry 3 calls
      // walk(back, 3).
      for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        ++count;
        QAction* action = menu->addAction(QStringLiteral("%1. %2").arg(count).arg(QString::fromStdString(step->name)));
        action->setObjectName((back ? QStringLiteral("Undo") : QStringLiteral("Redo")) + QString::number(count));
        QObject::connect(action, &QAction::triggered, menu, [walk, back, count] { walk(back, count); });
      }
    }
  });
}

}  // namespace ombrelia::app
