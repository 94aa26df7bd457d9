// The open libraries of the window, each a document, and which of them is
// current: what the toolbar, the status bar and the commands act on (the
// window shows one tab per document).
//
// changed() is emitted when the current document changes (opened, closed,
// another made current), when another document is closed, and whenever the
// current document emits its own.
#pragma once

#include <QObject>
#include <memory>
#include <vector>

#include "app/Document.h"

namespace ombrelia::app {

class TDocumentManager : public QObject {
  Q_OBJECT
public:
  TDocumentManager() = default;
  ~TDocumentManager() override;

  // The current document, or none.
  TDocument* Current() const { return m_Current; }
  const std::vector<std::unique_ptr<TDocument>>& Documents() const { return m_Documents; }
  // The document of an open library, made current.
  TDocument& Open(std::unique_ptr<TGameImages> library, const QString& fileName, const TLibraryDamage& damage = {});
  // The document whose library is the file fileName names, or none.
  TDocument* Find(const QString& fileName) const;
  int IndexOf(const TDocument* document) const;
  // The bounds of the edit history of every document, those open now too.
  void SetHistoryLimits(THistoryLimits limits);
  const THistoryLimits& HistoryLimits() const { return m_HistoryLimits; }
  // Closes document (its history and library go); the one after it, or
  // else before it, becomes current.
  void Close(TDocument& document);
  void CloseAll();
  void SetCurrent(TDocument* document);

signals:
  void changed();
  // The current document is another one (or none).
  void currentChanged(TDocument* document);

private:
  std::vector<std::unique_ptr<TDocument>> m_Documents;
  TDocument* m_Current = nullptr;
  THistoryLimits m_HistoryLimits;
};

}  // namespace ombrelia::app
