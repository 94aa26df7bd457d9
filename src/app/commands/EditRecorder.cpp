/*
 * Turns one edit of the open library into a step of its history: the recorder is made before the
 * edit writes, which begins the edit on the document's history, and Finish, called directly or by
 * the destructor, ends it under the given name, reports an unkept or oversized step in status pane
 * 4, and signals that the history changed. RecordOffsetEdit records an offset change as a step
 * directly.
 */
#include "app/commands/EditRecorder.h"

#include <QCoreApplication>

#include "app/AppHome.h"
#include "app/LogFile.h"
#include "app/commands/CommandSupport.h"

namespace ombrelia::app {

TEditRecorder::TEditRecorder(const TCommandContext& context, const QString& name)
    : m_Context(context), m_Document(context.state.Document()), m_sName(name) {
  if (!m_Document) return;
  // A failed start is only logged; with no keeper, Finish records nothing.
  try {
    m_Keeper = m_Document->History().BeginEdit();
  } catch (const std::exception& e) {
    WriteLogMsg(FromUtf8(e.what()));
  }
}

TEditRecorder::~TEditRecorder() {
  if (m_Keeper) Finish();
}

void TEditRecorder::Finish() {
  if (!m_Keeper) return;
  std::unique_ptr<TEditKeeper> keeper = std::move(m_Keeper);
  // A document closed meanwhile has taken its history with it.
  if (!m_Document) return;
  TEditHistory& history = m_Document->History();
  switch (history.EndEdit(*keeper, m_sName.toStdString())) {
    case TEditHistory::TKept::kept:
    case TEditHistory::TKept::nothingReplaced:  // the edit wrote nothing: no word
      break;
    case TEditHistory::TKept::notKept:
      WriteLogMsg(NoUndoText() + QStringLiteral(": ") + FromUtf8(history.WhyNotKept()));
      m_Context.view.SetStatusText(4, NoUndoText());
      break;
    case TEditHistory::TKept::tooLarge:
      m_Context.view.SetStatusText(4, TooLargeForUndoText());
      break;
  }
  m_Document->HistoryChanged();
}

void RecordOffsetEdit(TCommandContext& context, int32_t index, TPoint old, TPoint now) {
  TDocument* document = context.state.Document();
  if (!document) return;
  document->History().RecordOffset(QCoreApplication::translate("ombrelia", "坐标").toStdString(), index, old, now);
  document->HistoryChanged();
}

}  // namespace ombrelia::app
