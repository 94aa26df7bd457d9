// The dialog set the main window makes once; the commands live beside this
// file, one file per group of toolbar buttons.
#include "app/commands/Commands.h"

#include "app/commands/DialogSet.h"

namespace ombrelia::app {

void TDialogSetDeleter::operator()(TDialogSet* dialogs) const { delete dialogs; }

TDialogSetPtr CreateDialogSet(QWidget* parent) { return TDialogSetPtr(new TDialogSet(parent)); }

}  // namespace ombrelia::app
