/*
 * Shows a second thumbnail grid for an open document other than the current one, chosen in a combo
 * box above it. The grid reads m_Document through its document source, so it always paints what
 * this panel holds. EditorState::changed runs Sync, which replaces a closed or now-current
 * document and refills the combo; currentChanged runs CurrentChanged, which swaps the two grids'
 * documents; picking an entry runs SetDocument. SetDocument moves the watch on the shown
 * document's changed signal, and ShowDocument resizes and redraws the grid.
 */
#include "app/SideGrid.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/EditorState.h"
#include "app/ThumbnailGrid.h"

namespace ombrelia::app {

TSideGrid::TSideGrid(EditorState& state, QWidget* parent) : QWidget(parent), m_State(state) {
  setObjectName(QStringLiteral("SideGridPanel"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_Choice = new QComboBox(this);
  m_Choice->setObjectName(QStringLiteral("SideLibrary"));
  m_Choice->setToolTip(QCoreApplication::translate("ombrelia", "并排显示的文件"));
  layout->addWidget(m_Choice);
  m_Grid = new TThumbnailGrid(state, this);
  m_Grid->setObjectName(QStringLiteral("SideGrid"));
  // Read on every use, and m_Document is a QPointer, so a destroyed document reaches the grid as
  // null.
  m_Grid->SetDocumentSource([this] { return m_Document.data(); });
  layout->addWidget(m_Grid, 1);

  // Seeded with the current document so that the first CurrentChanged can hand it back to this
  // grid.
  m_LastCurrent = state.Document();
  connect(&state, &EditorState::changed, this, &TSideGrid::Sync);
  connect(&state.Documents(), &TDocumentManager::currentChanged, this, &TSideGrid::CurrentChanged);
  connect(m_Choice, &QComboBox::activated, this, [this](int index) {
    // The placeholder entry has no item data, so activating it yields a null document.
    SetDocument(static_cast<TDocument*>(m_Choice->itemData(index).value<void*>()));
  });
  Sync();
}

void TSideGrid::SetDocument(TDocument* document) {
  // The current document is never shown twice; asking for it gives null, which Sync replaces with
  // the first other open document.
  if (document == m_State.Document()) document = nullptr;
  if (document != m_Document) {
    // Dropping the old connection first means only the shown document's edits redraw this grid.
    disconnect(m_Watch);
    m_Document = document;
    if (document) m_Watch = connect(document, &TDocument::changed, this, &TSideGrid::ShowDocument);
  }
  Sync();
  ShowDocument();
}

void TSideGrid::CurrentChanged(TDocument* current) {
  // The library shown here became current: the one current before takes its place.
  if (current && current == m_Document) SetDocument(m_LastCurrent);
  m_LastCurrent = current;
  Sync();
}

void TSideGrid::Sync() {
  const auto& open = m_State.Documents().Documents();
  TDocument* current = m_State.Document();
  // Gone or current: another library, the first that is not current.
  if (!m_Document || m_Document == current) {
    TDocument* other = nullptr;
    for (const auto& document : open)
      if (document.get() != current) {
        other = document.get();
        break;
      }
    // SetDocument calls Sync again; by then m_Document is not current, so this branch is skipped
    // and the recursion ends.
    if (other != m_Document) return SetDocument(other);
    if (!other) ShowDocument();  // the one shown was closed: an empty grid
  }
  // Keeps clearing and refilling the combo from emitting its signals.
  const QSignalBlocker quiet(m_Choice);
  m_Choice->clear();
  for (const auto& document : open) {
    if (document.get() == current) continue;
    m_Choice->addItem(QFileInfo(document->FileName()).fileName(), QVariant::fromValue<void*>(document.get()));
    if (document.get() == m_Document) m_Choice->setCurrentIndex(m_Choice->count() - 1);
  }
  // An entry with no data, shown when every open document is the current one.
  if (m_Choice->count() == 0) m_Choice->addItem(QCoreApplication::translate("ombrelia", "（没有其他打开的文件）"));
  // Disabled while nothing is shown or a command is busy.
  m_Choice->setEnabled(m_Document && !m_State.Busy());
}

void TSideGrid::ShowDocument() {
  const TDocument* document = m_Document;
  // With no library the grid keeps one empty row; Refresh drops cached thumbnails that the
  // document's change may have made stale.
  m_Grid->SetRowCount(document && document->HasLibrary() ? TThumbnailGrid::RowsFor(document->Library().ImageCount()) : 1);
  m_Grid->Refresh();
}

}  // namespace ombrelia::app
