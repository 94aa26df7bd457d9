// Every modal question a command of the editor asks goes through this one
// interface: message boxes, yes/no questions, the open, save and folder
// dialogs, the one-line input box and the package password prompt. The
// window answers with Qt's dialogs (QtQuestions); tests answer from a script
// (tests/app), so that a whole command runs offscreen and its messages can be
// read back.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace ombrelia::app {

// The caption of the commands' message boxes.
inline QString MessageCaption() { return QCoreApplication::translate("ombrelia", "提示信息"); }

struct TFileDialogOptions {
  QString title;                 // empty: the platform's default title
  QString filter;                // Qt filter text, e.g. "PNG文件 (*.PNG);;BMP文件 (*.bmp)"
  QString directory;             // the folder shown first
  QString proposedName;          // save dialogs: the name (or full path) preset in the field
  QString defaultSuffix;         // save dialogs: added when the user types none
  bool confirmOverwrite = true;  // save dialogs: ask before an existing file is chosen
  int filterIndex = 0;           // the filter selected first
};

struct TFileDialogAnswer {
  QString path;         // the chosen file
  int filterIndex = 0;  // the filter selected when the user confirmed
};

class IQuestions {
public:
  virtual ~IQuestions() = default;

  // A message box with one OK button (question-mark icon, as the editor's
  // command messages have).
  virtual void Message(const QString& text, const QString& caption = MessageCaption()) = 0;
  // A message box for a failure (warning icon, one OK button).
  virtual void Error(const QString& text, const QString& caption = MessageCaption()) = 0;
  // A yes/no question; true for yes.
  virtual bool Confirm(const QString& text, const QString& caption = MessageCaption()) = 0;

  // Nothing: the user cancelled.
  virtual std::optional<TFileDialogAnswer> OpenFile(const TFileDialogOptions& options) = 0;
  virtual std::optional<TFileDialogAnswer> SaveFile(const TFileDialogOptions& options) = 0;
  virtual std::optional<QString> ChooseFolder(const QString& title, const QString& directory) = 0;
  // A one-line input box.
  virtual std::optional<QString> InputText(const QString& title, const QString& prompt,
                                           const QString& text = {}) = 0;
  // The package password prompt: a masked field with a show toggle. retry:
  // the password last tried was refused. Nothing: the user cancelled.
  virtual std::optional<QString> Password(const QString& fileName, bool retry) = 0;
};

}  // namespace ombrelia::app
