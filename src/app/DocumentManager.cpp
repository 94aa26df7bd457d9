#include "app/DocumentManager.h"

#include <algorithm>

namespace ombrelia::app {

TDocumentManager::~TDocumentManager() {
  // Quietly: nothing listening may be left by now.
  blockSignals(true);
  CloseAll();
}

TDocument& TDocumentManager::Open(std::unique_ptr<TGameImages> library, const QString& fileName) {
  auto document = std::make_unique<TDocument>(std::move(library), fileName);
  TDocument& opened = *document;
  connect(&opened, &TDocument::changed, this, [this, &opened] {
    if (&opened == m_Current) emit changed();
  });
  m_Documents.push_back(std::move(document));
  SetCurrent(&opened);
  return opened;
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
  }
  closing.reset();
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
