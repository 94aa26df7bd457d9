// Scripted answers to the editor's questions: a test queues the answers the
// user would give, runs a command, then reads what was asked and shown.
// A question with no queued answer is answered as a cancel (no for Confirm)
// and recorded, so a test sees an unexpected question in Asked().
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

#include "app/Questions.h"

namespace ombrelia::app::test {

class ScriptedQuestions : public IQuestions {
public:
  // Answers, taken in order by the question of their kind.
  std::deque<bool> confirms;
  std::deque<std::optional<QString>> openFiles, saveFiles, folders, inputs, passwords;

  // What was asked, in order: "message:TEXT", "error:TEXT", "confirm:TEXT",
  // "open:TITLE", "save:TITLE", "folder:TITLE", "input:TITLE", "password:FILE".
  QStringList asked;
  // The texts of the message and error boxes shown, in order.
  QStringList messages;
  // Called with the text of every message and error box as it is shown
  // (a test looks at the windows behind it).
  std::function<void(const QString&)> onMessage;
  // The options of the last file dialog (filter, proposed name ...).
  TFileDialogOptions lastFileDialog;

  void Message(const QString& text, const QString& caption = MessageCaption()) override;
  void Error(const QString& text, const QString& caption = MessageCaption()) override;
  bool Confirm(const QString& text, const QString& caption = MessageCaption()) override;
  std::optional<TFileDialogAnswer> OpenFile(const TFileDialogOptions& options) override;
  std::optional<TFileDialogAnswer> SaveFile(const TFileDialogOptions& options) override;
  std::optional<QString> ChooseFolder(const QString& title, const QString& directory) override;
  std::optional<QString> InputText(const QString& title, const QString& prompt, const QString& text = {}) override;
  std::optional<QString> Password(const QString& fileName, bool retry) override;

  QString LastMessage() const { return messages.isEmpty() ? QString() : messages.last(); }
};

}  // namespace ombrelia::app::test
