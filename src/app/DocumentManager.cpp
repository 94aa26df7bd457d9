/*
 * Owns the open documents in tab order and tracks the current one. A document's changed() is
 * passed on only while that document is current. SetCurrent emits currentChanged and then changed,
 * so listeners switch documents before they refresh. Closing picks the next document, else the
 * previous one, and destroys the closed document only after that switch.
 */
#include "app/DocumentManager.h"

#include <QFileInfo>
#include <algorithm>

namespace ombrelia::app {

TDocumentManager::~TDocumentManager() {
  // Quietly: nothing listening may be left by now.
  blockSignals(true);
  // CloseAll closes from the back, so each close of the current document moves current to the one
  // before it.
  CloseAll();
}

TDocument& TDocumentManager::Open(std::unique_ptr<TGameImages> library, const QString& fileName,
                                  const TLibraryDamage& damage) {
  auto document = std::make_unique<TDocument>(std::move(library), fileName, damage, m_HistoryLimits);
  TDocument& opened = *document;
  // The lambda captures the document by reference; the connection ends when the document, its
  // sender, is destroyed.
  connect(&opened, &TDocument::changed, this, [this, &opened] {
    if (&opened == m_Current) emit changed();
  });
  m_Documents.push_back(std::move(document));
  SetCurrent(&opened);
  return opened;
}

void TDocumentManager::SetHistoryLimits(THistoryLimits limits) {
  m_HistoryLimits = limits;
  for (const auto& document : m_Documents) {
    // Each history gets the new bounds and its document reports a change, so the buttons of the
    // current one follow.
    document->History().SetLimits(limits);
    document->HistoryChanged();
  }
}

TDocument* TDocumentManager::Find(const QString& fileName) const {
  const QFileInfo wanted(fileName);
  for (const auto& document : m_Documents) {
    // canonicalFilePath is empty for a file that does not exist, so the empty check keeps two
    // missing files from matching.
    const QFileInfo open(document->FileName());
    // The same file under another spelling of its path (a link, "..").
    if (open.absoluteFilePath() == wanted.absoluteFilePath() ||
        (!open.canonicalFilePath().isEmpty() && open.canonicalFilePath() == wanted.canonicalFilePath()))
      return document.get();
  }
  return nullptr;
}

int TDocumentManager::IndexOf(const TDocument* document) const {
  for (size_t i = 0; i < m_Documents.size(); ++i)
    if (m_Documents[i].get() == document) return int(i);
  return -1;
}

void TDocumentManager::Close(TDocument& document) {
  const auto it = std::find_if(m_Documents.begin(), m_Documents.end(),
                               [&](const std::unique_ptr<TDocument>& open) { return open.get() == &document; });
  if (it == m_Documents.end()) return;
  std::unique_ptr<TDocument> closing = std::move(*it);
  const auto next = m_Documents.erase(it);
  if (m_Current == closing.get()) {
    TDocument* current = nullptr;
    if (next != m_Documents.end())
      current = next->get();
    else if (!m_Documents.empty())
      current = m_Documents.back().get();
    // The window lets go of the closing document before it goes.
    SetCurrent(current);
    closing.reset();
    return;
  }
  closing.reset();
  emit changed();  // the list of tabs is shorter
}

void TDocumentManager::CloseAll() {
  while (!m_Documents.empty()) Close(*m_Documents.back());
}

void TDocumentManager::SetCurrent(TDocument* document) {
  if (m_Current == document) return;
  m_Current = document;
  emit currentChanged(document);
  emit changed();
}

}  // namespace ombrelia::app
