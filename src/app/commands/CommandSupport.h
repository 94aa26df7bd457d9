// What the commands share: the busy bracket around a command, turning the
// transfer layer's texts and results into what the window shows, and
// reopening a library whose edits could not be written.
#pragma once

#include <QString>
#include <filesystem>
#include <string>

#include "app/CoreTexts.h"
#include "app/commands/Commands.h"
#include "app/commands/DialogSet.h"
#include "transfers/Transfer.h"

namespace ombrelia::app {

// Sets the busy flag for the whole command and lets the window grey its
// buttons; clears it and lets the window enable them again on every way out.
class TCommandRun {
public:
  explicit TCommandRun(TCommandContext& context) : m_Context(context), m_Busy(context.state) {
    m_Context.view.UpdateActions();
  }
  ~TCommandRun();
  TCommandRun(const TCommandRun&) = delete;
  TCommandRun& operator=(const TCommandRun&) = delete;

private:
  TCommandContext& m_Context;
  TBusyGuard m_Busy;
};

inline QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }
inline std::filesystem::path ToPath(const QString& text) { return std::filesystem::path(text.toStdString()); }

// Writes the cause of a failed result (if any) to the error log.
void LogFailure(const TTransferResult& result);

// The result's message in the commands' message box, when it has one; the
// cause of a failure goes to the error log.
void ShowResultMessage(IQuestions& questions, const TTransferResult& result);

// A failure with its cause under the text: "图片导出失败 ！！！" and then the
// file and what went wrong; the cause also goes to the error log.
void ShowFailure(IQuestions& questions, const QString& text, const std::string& cause);

// After a command whose edits are in memory but not in the files (the write
// failed), the library is opened again from its files so that what the
// window shows is what is stored. Call once the busy flag is clear.
void ReopenIfUnsaved(TCommandContext& context, const TTransferResult& result);

}  // namespace ombrelia::app
