// The second grid of the split view: another open library's images beside
// the current one's, with a choice of which above it. Each grid keeps its
// own document's selection and scrolls on its own; commands act on the
// current library, the grid on the left. Making the library shown here
// current (a click on its tab) swaps the two, so the other one stays in view.
#pragma once

#include <QPointer>
#include <QWidget>

#include "app/Document.h"

class QComboBox;

namespace ombrelia::app {

struct EditorState;
class TThumbnailGrid;

class TSideGrid : public QWidget {
  Q_OBJECT
public:
  TSideGrid(EditorState& state, QWidget* parent = nullptr);

  TThumbnailGrid& Grid() const { return *m_Grid; }
  // The library shown, or none (no other library is open).
  TDocument* Document() const { return m_Document; }
  void SetDocument(TDocument* document);

private:
  // Follows the open documents: the choice lists the others; a document
  // closed or made current gives way to another.
  void Sync();
  void CurrentChanged(TDocument* current);
  // The grid after its document changed (read again, edited).
  void ShowDocument();

  EditorState& m_State;
  QComboBox* m_Choice;
  TThumbnailGrid* m_Grid;
  QPointer<TDocument> m_Document;
  QPointer<TDocument> m_LastCurrent;
  QMetaObject::Connection m_Watch;
};

}  // namespace ombrelia::app
