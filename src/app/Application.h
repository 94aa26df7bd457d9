// The editor's application object. An exception that no command handled
// reaches notify, which writes its message to the log and lets the program
// go on: the user sees nothing, as with every other unexpected error of the
// window.
#pragma once

#include <QApplication>

#include "app/Language.h"

namespace ombrelia::app {

class TOmbreliaApplication : public QApplication {
public:
  TOmbreliaApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// What notify does with an exception: OnProgramException of the window.
void OnProgramException(const QString& message);

// The icons compiled into the editor's library (needed once by every
// program that shows the window: the editor, its tests, the benchmark).
void InitResources();
// The window font: 12 pixels, "宋体" where it exists, else a CJK font of
// the system; and the texts in language (app/Language.h).
void SetupLookAndLanguage(QApplication& app, TLanguage language = TLanguage::Chinese);

}  // namespace ombrelia::app
