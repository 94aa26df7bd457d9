// Everything a command test needs: a program folder of its own, the editor
// state, scripted answers, the window stand-in, the dialog set and the
// command context over them; and a way to act on a modal dialog the moment
// a command shows it, as a user would (set its fields, press its buttons).
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <filesystem>
#include <string>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/commands/Commands.h"
#include "app/commands/DialogSet.h"
#include "app/support/Children.h"
#include "app/support/FakeEditorView.h"
#include "app/support/ScriptedQuestions.h"
#include "support/TempDir.h"

namespace ombrelia::app::test {

struct CommandHarness {
  CommandHarness();
  ~CommandHarness();

  ombrelia::test::TempDir appDir;  // the program's folder ("Pak.txt" goes here)
  ombrelia::test::TempDir work;    // libraries, pictures and exports
  EditorState state;
  ScriptedQuestions questions;
  FakeEditorView view;
  TDialogSetPtr dialogs;
  TCommandContext context;

  // Opens a library written by the fixture writers as the window's library.
  void Open(const std::string& path);
  TGameImages& Library() { return *state.Library(); }
  // Makes image index the grid's current cell, as a click on it does.
  void Select(int32_t index) { view.ShowImage(index % 10, index / 10); }
};

// Writes a picture file (format by the extension) of width x height at
// bitCount whose pixels are never 0 (nothing of it is transparent).
std::string WritePicture(const std::filesystem::path& path, int width, int height, int bitCount = 24,
                         uint32_t seed = 1);

// Presses a button with the mouse.
void Click(QAbstractButton* button);

// Runs the event loop until the dialog's job has ended (its result shown);
// false after the time-out.
bool WaitForWork(TCommandDialog& dialog, int timeoutMs = 20000);

// Presses OK of the next message box a dialog shows (a refused field),
// keeping its text in text when given.
void AnswerMessageBox(QString* text);

// Calls act with the dialog of type D once it is the active modal window (the
// command has shown it). Polls the event loop, so it is set up before the
// command runs. act runs at most once.
template <typename D>
void WhenShown(std::function<void(D&)> act) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    auto* dialog = dynamic_cast<D*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    act(*dialog);
  });
  timer->start();
}

}  // namespace ombrelia::app::test
