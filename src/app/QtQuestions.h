// The editor's questions asked with Qt's dialogs, each modal over the window
// given as parent.
#pragma once

#include "app/Questions.h"

namespace ombrelia::app {

// Holds nothing but the parent window, so one instance can answer every question in turn.
class TQtQuestions : public IQuestions {
public:
  explicit TQtQuestions(QWidget* parent) : m_Parent(parent) {}

  // The default captions repeat the interface's; C++ picks a default argument by the static type
  // of the call, and keeping both equal makes the caption the same either way.
  void Message(const QString& text, const QString& caption = MessageCaption()) override;
  void Error(const QString& text, const QString& caption = MessageCaption()) override;
  bool Confirm(const QString& text, const QString& caption = MessageCaption()) override;
  std::optional<TFileDialogAnswer> OpenFile(const TFileDialogOptions& options) override;
  std::optional<TFileDialogAnswer> SaveFile(const TFileDialogOptions& options) override;
  std::optional<QString> ChooseFolder(const QString& title, const QString& directory) override;
  std::optional<QString> InputText(const QString& title, const QString& prompt, const QString& text = {}) override;
  std::optional<QString> Password(const QString& fileName, bool retry) override;

private:
  // Not owned here; it is the parent of every dialog this class opens.
  QWidget* m_Parent;
};

}  // namespace ombrelia::app
