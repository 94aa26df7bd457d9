// The editor's program entry: the application with its error handler, the
// program's folder and settings, then the windows in their order (the main
// window first, then the command dialogs), then the message loop.
#include <QFileInfo>
#include <QSysInfo>
#include <cstdio>
#include <cstdlib>

#include "app/AppHome.h"
#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/EditorState.h"
#include "app/Language.h"
#include "app/MainWindow.h"
#include "app/commands/Commands.h"
#include "formats/Settings.h"

namespace {

// Without a display Qt would abort with a long message; say what to do instead.
// Only X11 and Wayland need one named in the environment: Windows and macOS
// always have their own.
bool DisplayAvailable() {
  const QString kernel = QSysInfo::kernelType();
  if (kernel == QLatin1String("winnt") || kernel == QLatin1String("darwin")) return true;
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland")) return true;
  return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char** argv) {
  using namespace ombrelia;
  using namespace ombrelia::app;
  // --help and --version need no window and no display.
  QStringList rawArgs;
  for (int i = 1; i < argc; ++i) rawArgs << QString::fromLocal8Bit(argv[i]);
  switch (EarlyAction(rawArgs)) {
    case TCommandLine::TAction::Help: return std::fputs(CommandLineHelp().toLocal8Bit().constData(), stdout), 0;
    case TCommandLine::TAction::Version: return std::fputs(VersionText().toLocal8Bit().constData(), stdout), 0;
    default: break;
  }
  if (!DisplayAvailable()) {
    std::fprintf(stderr,
                 "ombrelia: no display to show the editor on; run it as `xvfb-run scripts/run`, "
                 "or use the command-line tool `ombrelia-cli`\n");
    return 1;
  }
  TOmbreliaApplication application(argc, argv);
  // QApplication has taken its own options out; its arguments() decode the
  // rest as the system gives them (on Windows from the wide command line, so
  // a path outside the local code page stays whole).
  const TCommandLine commandLine = ParseCommandLine(QCoreApplication::arguments().mid(1));
  if (commandLine.action == TCommandLine::TAction::Error) {
    std::fprintf(stderr, "ombrelia: %s\n\n%s", commandLine.message.toLocal8Bit().constData(),
                 CommandLineHelp().toLocal8Bit().constData());
    return 2;
  }
  TOmbreliaApplication::setApplicationName(QStringLiteral("Ombrelia"));
  InitResources();
  const QString appDir = ResolveAppDir();
  SetupLookAndLanguage(application, commandLine.language.value_or(LoadLanguageSetting(appDir)));
  EditorState state(appDir, LoadSettings(ToNativePath(appDir + QLatin1String(kSettingsFileName))));
  TfrmMain window(state);
  window.SetDialogSet(CreateDialogSet(&window));
  if (!commandLine.file.isEmpty()) window.SetStartFile(commandLine.file);
  window.show();
  return application.exec();
}
