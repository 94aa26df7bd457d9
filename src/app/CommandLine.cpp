/*
 * Turns the editor's arguments into one action, an optional language and at most one absolute file
 * path, and builds the help and version texts. ParseCommandLine stops at the first help, version
 * or error. EarlyAction checks only for help and version in the raw list, so they can be answered
 * before the application object exists. Everything after "--" is taken as a file name.
 */
#include "app/CommandLine.h"

#include <QFileInfo>

#include "app/EditorHelp.h"

#ifndef OMBRELIA_VERSION
// Used when the build defines no version.
#define OMBRELIA_VERSION "0.0.0"
#endif

namespace ombrelia::app {

TCommandLine ParseCommandLine(const QStringList& args) {
  TCommandLine result;
  bool optionsEnded = false;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& arg = args[i];
    if (!optionsEnded && arg == QLatin1String("--")) {
      optionsEnded = true;
    } else if (!optionsEnded && (arg == QLatin1String("--help") || arg == QLatin1String("-h"))) {
      result.action = TCommandLine::TAction::Help;
      return result;
    } else if (!optionsEnded && (arg == QLatin1String("--version") || arg == QLatin1String("-v"))) {
      result.action = TCommandLine::TAction::Version;
      return result;
    } else if (!optionsEnded && (arg == QLatin1String("--lang") || arg.startsWith(QLatin1String("--lang=")))) {
      // "--lang=zh" takes the text after '='. "--lang zh" takes the next argument and skips it. A
      // missing next argument gives an empty code, which ParseLanguage then judges.
      const QString code = arg.contains(QLatin1Char('=')) ? arg.section(QLatin1Char('='), 1) : args.value(++i);
      result.language = ParseLanguage(code);
      if (!result.language) {
        result.action = TCommandLine::TAction::Error;
        result.message = QStringLiteral("--lang takes en or zh, not \"%1\"").arg(code);
        return result;
      }
    } else if (!optionsEnded && arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
      result.action = TCommandLine::TAction::Error;
      result.message = QStringLiteral("unknown option %1").arg(arg);
      return result;
    } else if (!result.file.isEmpty()) {
      // A second file name is an error, even after "--".
      result.action = TCommandLine::TAction::Error;
      result.message = QStringLiteral("only one file can be opened");
      return result;
    } else if (arg.isEmpty()) {
      result.action = TCommandLine::TAction::Error;
      result.message = QStringLiteral("the file name is empty");
      return result;
    } else {
      // A desktop entry's %f is a local path; relative paths are taken from
      // the folder the editor was started in, before anything changes it.
      result.file = QFileInfo(arg).absoluteFilePath();
    }
  }
  return result;
}

TCommandLine::TAction EarlyAction(const QStringList& rawArgs) {
  for (const QString& arg : rawArgs) {
    // After "--", a "-h" is a file name, as in ParseCommandLine.
    if (arg == QLatin1String("--")) break;
    if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) return TCommandLine::TAction::Help;
    if (arg == QLatin1String("--version") || arg == QLatin1String("-v")) return TCommandLine::TAction::Version;
  }
  return TCommandLine::TAction::Run;
}

QString CommandLineHelp() {
  QString text = QStringLiteral("Usage: ");
  // Later usage lines are indented by seven spaces so they sit under the first one, after "Usage:
  // ".
  text += QString::fromUtf8(kEditorHelp.usage).replace(QLatin1Char('\n'), QStringLiteral("\n       "));
  text += QStringLiteral("\n\n%1\n\n").arg(QString::fromUtf8(kEditorHelp.description));
  // A negative width left-aligns the name: a name of 8 characters gets 6 spaces, so the option
  // texts line up.
  for (const TEditorOptionHelp& option : kEditorHelp.options)
    text += QStringLiteral("  %1 %2\n").arg(QString::fromUtf8(option.name), -14).arg(QString::fromUtf8(option.text));
  text += QStringLiteral("\n%1\n").arg(QString::fromUtf8(kEditorHelp.notes));
  return text;
}

QString VersionText() { return QStringLiteral("ombrelia " OMBRELIA_VERSION "\n"); }

}  // namespace ombrelia::app
