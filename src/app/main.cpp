// The editor's program entry: the application with its error handler, the
// program's folder and settings, then the windows in their order (the main
// window first, then the command dialogs), then the message loop.
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>

#include "app/AppHome.h"
#include "app/Application.h"
#include "app/EditorState.h"
#include "app/MainWindow.h"
#include "app/commands/Commands.h"
#include "formats/Settings.h"

namespace {

// Without a display Qt would abort with a long message; say what to do instead.
bool DisplayAvailable() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland")) return true;
  return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char** argv) {
  using namespace ombrelia;
  using namespace ombrelia::app;
  if (!DisplayAvailable()) {
    std::fprintf(stderr,
                 "ombrelia: no display to show the editor on; run it as `xvfb-run scripts/run`, "
                 "or use the command-line tool `ombrelia-cli`\n");
    return 1;
  }
  TOmbreliaApplication application(argc, argv);
  TOmbreliaApplication::setApplicationName(QStringLiteral("Ombrelia"));
  InitResources();
  SetupLookAndLanguage(application);

  const QString appDir = ResolveAppDir();
  EditorState state(appDir, LoadSettings(ToNativePath(appDir + QLatin1String(kSettingsFileName))));
  TfrmMain window(state);
  window.SetDialogSet(CreateDialogSet(&window));
  window.show();
  return application.exec();
}
