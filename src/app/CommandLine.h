// The editor's command line: `ombrelia [--lang en|zh] [FILE]`, `ombrelia --help`,
// `ombrelia --version`. A file manager's "Open with" passes the library file
// as the one argument; it is opened after the deferred start-up. Help and
// version are answered on the terminal before any window (or display) is
// needed.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "app/Language.h"

namespace ombrelia::app {

struct TCommandLine {
  enum class TAction { Run, Help, Version, Error };
  TAction action = TAction::Run;
  QString file;     // absolute path of the library to open, or empty
  QString message;  // what is wrong with the arguments (Error)
  std::optional<TLanguage> language;  // --lang en|zh: this run's language, over the setting
};

// args without the program name, after QApplication has taken out Qt's own
// options (-platform, -style ...).
TCommandLine ParseCommandLine(const QStringList& args);
// Help or Version when the raw arguments (Qt's options still in them) ask for
// it, else Run: answered before QApplication, which needs a display.
TCommandLine::TAction EarlyAction(const QStringList& rawArgs);

// The texts printed for --help and --version.
QString CommandLineHelp();
QString VersionText();

}  // namespace ombrelia::app
