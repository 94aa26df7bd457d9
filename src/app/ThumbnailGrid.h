// The thumbnail grid: ten columns of 80 × 80 cells, the cell in column c and
// row r showing image r × 10 + c of the open library scaled down to fit, with
// its five-digit number in black with a white edge at the bottom left. Only
// the cells in view are painted; nothing is drawn while a command runs (the
// library may then be in the middle of an edit) or while no library is open.
//
// Decoded thumbnails are kept in a bounded cache, so that scrolling back and
// repainting do not decode an image again; the window drops the cache after
// every change of the library (Refresh).
//
// The grid scrolls by whole rows, like a grid control; a mouse press selects
// a cell and dragging extends the selected range. Each new current cell is
// reported through cellSelected, including cells after the last image.
//
// Dragging from a cell of the selected range instead carries the range's
// images out (as files the window makes, SetDragData); files dropped on the
// grid are reported with the cell dropped on (filesDropped), the range
// dragged onto another cell of the grid itself too (imagesMoved), and the
// range of another grid of the window (imagesDropped); a bar at the cell's
// left edge shows where the drop will go.
//
// The grid shows the current document, or the one a document source gives
// (the second grid of the split view).
#pragma once

#include <QAbstractScrollArea>
#include <QCache>
#include <QImage>
#include <QRect>
#include <functional>

#include "app/Document.h"

class QMimeData;
class QDropEvent;

namespace ombrelia::app {

struct EditorState;

class TThumbnailGrid : public QAbstractScrollArea {
  Q_OBJECT
public:
  static constexpr int kColumns = TGridSelection::kColumns;
  static constexpr int kCellSize = 80;
  static constexpr int kLineWidth = 1;
  static constexpr int kPitch = kCellSize + kLineWidth;

  explicit TThumbnailGrid(EditorState& state, QWidget* parent = nullptr);

  // The document shown: the current one, unless a source is set.
  using TDocumentSource = std::function<TDocument*()>;
  void SetDocumentSource(TDocumentSource source) { m_Source = std::move(source); }
  TDocument* ShownDocument() const;

  int RowCount() const { return m_nRowCount; }
  void SetRowCount(int rows);
  // Rows for a library of count images: count div 10 + 1.
  static int RowsFor(int32_t count) { return count / kColumns + 1; }

  // The shown document's selection (the grid shows it and moves it).
  int CurrentColumn() const { return Selected().col; }
  int CurrentRow() const { return Selected().row; }
  // The selected range of cells (columns x, rows y).
  QRect Selection() const { return Selected().range; }
  // Makes (col, row) the current cell, scrolled into view; emits cellSelected.
  void SelectCell(int col, int row);
  int TopRow() const;
  int VisibleRows() const;

  // What a drag of images first to last out of the grid carries; null (or no
  // function) starts no drag.
  using TDragData = std::function<QMimeData*(int32_t first, int32_t last)>;
  void SetDragData(TDragData make) { m_MakeDragData = std::move(make); }
  // The images of the selected range that exist: first and last, or -1, -1.
  std::pair<int32_t, int32_t> SelectedImages() const;

  // Forgets every decoded thumbnail and repaints.
  void Refresh();
  // How many thumbnails were decoded since the grid was made (benchmarks).
  int64_t DecodeCount() const { return m_nDecodes; }

signals:
  void cellSelected(int col, int row);
  // Local files or folders dropped on the cell of image number index.
  void filesDropped(const QStringList& paths, int32_t index);
  // The selected images first to last dragged onto the cell of image number
  // before (the image count past the last image).
  void imagesMoved(int32_t first, int32_t last, int32_t before);
  // Images first to last of source, selected in another grid of the window,
  // dragged onto the cell of image number before of this grid's document.
  void imagesDropped(TDocument* source, int32_t first, int32_t last, int32_t before);

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

private:
  bool IsOpen() const;
  TGameImages* Lib() const;
  // The grid of the window a drag comes from, when another one with a library.
  TThumbnailGrid* OtherGridOf(const QDropEvent* event) const;
  TGridSelection& Selected();
  const TGridSelection& Selected() const;
  void UpdateScrollBars();
  // The cell under a point of the viewport, clamped to the grid.
  QPoint CellAt(const QPoint& pos) const;
  QRect CellRect(int col, int row) const;
  void MoveCurrent(int col, int row, bool extend);
  void ScrollTo(int row);
  const QImage* Thumbnail(int32_t index);
  void DrawCell(QPainter& painter, int col, int row, const QRect& rect);
  void StartDragOut();
  void SetDropIndex(int32_t index);
  // The image a drop at pos goes before: its cell's, or the count past the last.
  int32_t DropIndexAt(const QPoint& pos) const;

  EditorState& m_State;
  TDocumentSource m_Source;
  int m_nRowCount = 1;
  // With no library open the grid still moves a selection of its own.
  TGridSelection m_NoDocument;
  QCache<int32_t, QImage> m_Cache;
  int64_t m_nDecodes = 0;
  TDragData m_MakeDragData;
  bool m_boPressOnSelection = false;  // a press on the selected range: a click, or a drag out
  QPoint m_PressPos;
  int32_t m_nDropIndex = -1;  // the cell files would be dropped on, while a drag is over the grid
};

}  // namespace ombrelia::app
