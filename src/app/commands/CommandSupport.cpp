#include "app/commands/CommandSupport.h"

#include "app/LogFile.h"

namespace ombrelia::app {

TCommandRun::~TCommandRun() {
  // The busy flag is cleared by m_Busy after this body; clear it first so
  // that the window enables its buttons from the state after the command.
  m_Context.state.g_boBusy = false;
  m_Context.view.UpdateActions();
}

void LogFailure(const TTransferResult& result) {
  if (!result.error.empty()) WriteLogMsg(FromUtf8(result.error));
}

void ShowResultMessage(IQuestions& questions, const TTransferResult& result) {
  LogFailure(result);
  if (!result.message.empty()) questions.Message(CoreText(result.message));
}

void ShowFailure(IQuestions& questions, const QString& text, const std::string& cause) {
  if (!cause.empty()) WriteLogMsg(FromUtf8(cause));
  questions.Error(cause.empty() ? text : text + QLatin1Char('\n') + FromUtf8(cause));
}

void ReopenIfUnsaved(TCommandContext& context, const TTransferResult& result) {
  if (!result.unsaved || !context.state.IsOpen() || context.state.g_boBusy) return;
  context.view.OpenLibraryFile(FromUtf8(context.state.Library()->FileName()));
}

}  // namespace ombrelia::app
