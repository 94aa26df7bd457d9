/*
 * Sets up the editor's Qt application. A notify override turns any exception that escapes an event
 * handler into a log entry. The rest loads the compiled-in resources and sets the window font and
 * language.
 */
#include "app/Application.h"

#include <QFont>
#include <exception>

#include "app/LogFile.h"

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitOmbreliaAppResources() {
  Q_INIT_RESOURCE(ombrelia_app);
  Q_INIT_RESOURCE(ombrelia_i18n);
}

namespace ombrelia::app {

TOmbreliaApplication::TOmbreliaApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TOmbreliaApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    OnProgramException(QString::fromUtf8(e.what()));
  } catch (...) {
    OnProgramException(QStringLiteral("unknown error"));
  }
  // An event whose handler threw counts as not handled.
  return false;
}

void OnProgramException(const QString& message) { WriteLogMsg(message, true); }

void InitResources() { InitOmbreliaAppResources(); }

void SetupLookAndLanguage(QApplication& app, TLanguage language) {
  QFont font;
  // The families are tried in order, and the first one installed on the system is used.
  font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei"),
                    QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Sans Serif")});
  font.setPixelSize(12);
  app.setFont(font);
  // A failed load is only logged, and start-up goes on.
  if (!InstallLanguage(app, language)) WriteLogMsg(QStringLiteral("The English translation could not be loaded"));
}

}  // namespace ombrelia::app
