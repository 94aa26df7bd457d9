// Placeholders until each command's dialog exists: a click does nothing.
#include "app/commands/Commands.h"

namespace ombrelia::app {

class TDialogSet {};

void TDialogSetDeleter::operator()(TDialogSet* dialogs) const { delete dialogs; }

TDialogSetPtr CreateDialogSet(QWidget*) { return TDialogSetPtr(new TDialogSet); }

void CommandCreateFile(TCommandContext&) {}
void CommandPasswordList(TCommandContext&) {}
void CommandChangePassword(TCommandContext&) {}
void CommandImport(TCommandContext&) {}
void CommandExport(TCommandContext&) {}
void CommandImportMany(TCommandContext&) {}
void CommandExportMany(TCommandContext&) {}
void CommandOffset(TCommandContext&) {}
void CommandDelete(TCommandContext&) {}
void CommandConvert(TCommandContext&) {}
void CommandTrim(TCommandContext&) {}
void CommandTrimAll(TCommandContext&) {}

}  // namespace ombrelia::app
