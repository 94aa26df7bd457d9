// The editor's main window as the window tests use it: a program folder of
// its own (a temporary folder), the state, scripted answers to every question
// and the window with its command dialogs, shown offscreen at its design size.
#pragma once

#include <QString>
#include <memory>

#include "app/EditorState.h"
#include "app/MainWindow.h"
#include "app/support/Children.h"
#include "app/support/ScriptedQuestions.h"
#include "support/TempDir.h"

namespace ombrelia::app::test {

class EditorFixture {
public:
  EditorFixture();
  ~EditorFixture();

  // The program's folder, with a trailing separator.
  QString Home() const;
  // A file of the program's folder or of the library folder.
  QString HomeFile(const QString& name) const { return Home() + name; }
  QString LibraryFolder() const;

  ombrelia::test::TempDir home;      // the program's folder
  ombrelia::test::TempDir libraries;  // libraries the test writes
  EditorState state;
  ScriptedQuestions questions;
  std::unique_ptr<TfrmMain> window;
  // Whether the window had started its one-second start-up timer; the
  // fixture stops it, and tests run the start-up themselves when they want it.
  bool startTimerWasActive = false;
  int startTimerInterval = 0;
};

// Writes a text file (UTF-8) and returns its path.
QString WriteTextFile(const QString& path, const QString& text);
QString ReadTextFile(const QString& path);

}  // namespace ombrelia::app::test
