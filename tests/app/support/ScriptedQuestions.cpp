/*
 * Answers the editor's questions from queues. Each question first appends its kind and text or
 * title to asked, then takes the front of its own queue. A queue that has run dry answers as a
 * cancel, so an unexpected question ends the way a dismissed dialog would.
 */
#include "app/support/ScriptedQuestions.h"

namespace ombrelia::app::test {

namespace {
// An empty queue and a queued nullopt both return nullopt; only the queued one is used up.
template <typename T>
std::optional<T> TakeAnswer(std::deque<std::optional<T>>& answers) {
  if (answers.empty()) return std::nullopt;
  auto answer = answers.front();
  answers.pop_front();
  return answer;
}
}  // namespace

void ScriptedQuestions::Message(const QString& text, const QString&) {
  // Message and Error differ only in the prefix in asked; both feed messages and onMessage.
  asked << "message:" + text;
  messages << text;
  if (onMessage) onMessage(text);
}

void ScriptedQuestions::Error(const QString& text, const QString&) {
  asked << "error:" + text;
  messages << text;
  if (onMessage) onMessage(text);
}

bool ScriptedQuestions::Confirm(const QString& text, const QString&) {
  asked << "confirm:" + text;
  // With nothing queued, Confirm answers no.
  if (confirms.empty()) return false;
  const bool answer = confirms.front();
  confirms.pop_front();
  return answer;
}

std::optional<TFileDialogAnswer> ScriptedQuestions::OpenFile(const TFileDialogOptions& options) {
  asked << "open:" + options.title;
  // The options are kept even when the dialog is then cancelled.
  lastFileDialog = options;
  auto path = TakeAnswer(openFiles);
  if (!path) return std::nullopt;
  // The requested filterIndex is returned as the chosen filter.
  return TFileDialogAnswer{*path, options.filterIndex};
}

std::optional<TFileDialogAnswer> ScriptedQuestions::SaveFile(const TFileDialogOptions& options) {
  asked << "save:" + options.title;
  lastFileDialog = options;
  auto path = TakeAnswer(saveFiles);
  if (!path) return std::nullopt;
  return TFileDialogAnswer{*path, options.filterIndex};
}

std::optional<QString> ScriptedQuestions::ChooseFolder(const QString& title, const QString&) {
  asked << "folder:" + title;
  return TakeAnswer(folders);
}

std::optional<QString> ScriptedQuestions::InputText(const QString& title, const QString&, const QString&) {
  asked << "input:" + title;
  return TakeAnswer(inputs);
}

std::optional<QString> ScriptedQuestions::Password(const QString& fileName, bool) {
  asked << "password:" + fileName;
  return TakeAnswer(passwords);
}

}  // namespace ombrelia::app::test
