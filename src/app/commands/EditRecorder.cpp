#include "app/commands/EditRecorder.h"

#include <QCoreApplication>

#include "app/AppHome.h"
#include "app/LogFile.h"
#include "app/commands/CommandSupport.h"

namespace ombrelia::app {

TEditRecorder::TEditRecorder(const TCommandContext& context, const QString& name)
    : m_Context(context), m_Document(context.state.Document()), m_sName(name) {
  // The previous edit's kept files go before the new ones take their names.
  if (!m_Document) return;
  m_Document->SetLastEdit(nullptr);
  m_sLibrary = FromNativePath(m_Document->Library().FileName());
  try {
    m_Keeper = std::make_unique<TEditKeeper>(m_Document->Library().FileName());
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
  std::unique_ptr<TKeptEdit> files = keeper->Finish();
  if (!files) {
    // Nothing replaced (the edit wrote nothing) needs no word.
    if (!keeper->WhyNoUndo().empty()) {
      WriteLogMsg(NoUndoText() + QStringLiteral(": ") + FromUtf8(keeper->WhyNoUndo()));
      m_Context.view.SetStatusText(4, NoUndoText());
    }
    return;
  }
  auto edit = std::make_unique<TLastEdit>();
  edit->name = m_sName;
  edit->library = m_sLibrary;
  edit->files = std::move(files);
  // A document closed meanwhile has taken the kept files' reason with it.
  if (m_Document) m_Document->SetLastEdit(std::move(edit));
}

void RecordOffsetEdit(TCommandContext& context, int32_t index, TPoint old) {
  TDocument* document = context.state.Document();
  if (!document) return;
  auto edit = std::make_unique<TLastEdit>();
  edit->name = QCoreApplication::translate("ombrelia", "坐标");
  edit->library = FromNativePath(document->Library().FileName());
  edit->offset = TLastEdit::TOldOffset{index, old};
  document->SetLastEdit(std::move(edit));
}

}  // namespace ombrelia::app
