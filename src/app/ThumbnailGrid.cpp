/*
 * Paints a library's images as a scrollable grid of kColumns cells per row; the vertical scroll
 * value is the top row and the horizontal one is in pixels. The document shown comes from the
 * source function when one is set, else from the editor's current document, and the selection is
 * kept in that document, or in m_NoDocument when there is none. Thumbnails are decoded on demand
 * with StretchBlt into a QCache bounded by bytes and keyed by image index; Refresh clears it. Keys
 * and the mouse move the current cell through MoveCurrent, which emits cellSelected; drops end in
 * imagesMoved, imagesDropped or filesDropped.
 */
#include "app/ThumbnailGrid.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "app/EditorState.h"
#include "app/ImageConvert.h"
#include "app/StatusTexts.h"

namespace ombrelia::app {

namespace {
// The cache holds at most this many bytes of thumbnails (about 2500 full
// cells): several screens in either direction.
constexpr int kCacheBytes = 64 * 1024 * 1024;
}  // namespace

TThumbnailGrid::TThumbnailGrid(EditorState& state, QWidget* parent) : QAbstractScrollArea(parent), m_State(state) {
  // Each entry's cost is its byte size (see Thumbnail), so this caps the memory, and QCache
  // deletes the least recently used thumbnails beyond it.
  m_Cache.setMaxCost(kCacheBytes);
  viewport()->setAutoFillBackground(true);
  QPalette pal = viewport()->palette();
  pal.setColor(QPalette::Base, Qt::white);
  pal.setColor(QPalette::Window, Qt::white);
  viewport()->setPalette(pal);
  setFocusPolicy(Qt::StrongFocus);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  // One vertical step is one row; horizontally the value is in pixels.
  verticalScrollBar()->setSingleStep(1);
  horizontalScrollBar()->setSingleStep(8);
  UpdateScrollBars();
}

// A set source decides alone, even when it returns null.
TDocument* TThumbnailGrid::ShownDocument() const { return m_Source ? m_Source() : m_State.Document(); }

bool TThumbnailGrid::IsOpen() const {
  const TDocument* document = ShownDocument();
  return document && document->HasLibrary();
}

// Dereferences the shown document unchecked: call it only when IsOpen holds.
TGameImages* TThumbnailGrid::Lib() const { return &ShownDocument()->Library(); }

void TThumbnailGrid::SetRowCount(int rows) {
  // At least one row keeps the clamps in CellAt and MoveCurrent to a valid range.
  m_nRowCount = std::max(1, rows);
  UpdateScrollBars();
  viewport()->update();
}

int TThumbnailGrid::TopRow() const { return verticalScrollBar()->value(); }

int TThumbnailGrid::VisibleRows() const { return std::max(1, viewport()->height() / kPitch); }

void TThumbnailGrid::UpdateScrollBars() {
  const int fullRows = std::max(1, viewport()->height() / kPitch);
  // The top row can go up to the row count minus the whole rows that fit; e.g. 10 rows with 4
  // fitting lets the top run 0 to 6, so the last row can reach the bottom.
  verticalScrollBar()->setRange(0, std::max(0, m_nRowCount - fullRows));
  verticalScrollBar()->setPageStep(fullRows);
  const int width = kColumns * kPitch;
  // The content is kColumns · kPitch wide; a wider viewport gives a zero range.
  horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
  horizontalScrollBar()->setPageStep(viewport()->width());
}

QRect TThumbnailGrid::CellRect(int col, int row) const {
  // Rows above the top one get negative y and lie outside the viewport.
  return QRect(col * kPitch - horizontalScrollBar()->value(), (row - TopRow()) * kPitch, kCellSize, kCellSize);
}

QPoint TThumbnailGrid::CellAt(const QPoint& pos) const {
  // Points beyond the last column or row map to the last cell, and a negative y counts as the top
  // row.
  const int col = std::clamp((pos.x() + horizontalScrollBar()->value()) / kPitch, 0, kColumns - 1);
  const int row = std::clamp(TopRow() + std::max(0, pos.y()) / kPitch, 0, m_nRowCount - 1);
  return QPoint(col, row);
}

void TThumbnailGrid::Refresh() {
  m_Cache.clear();
  viewport()->update();
}

const QImage* TThumbnailGrid::Thumbnail(int32_t index) {
  if (const QImage* cached = m_Cache.object(index)) return cached;
  // Drawn into the cell's device pixels, so that a screen of two device
  // pixels per logical pixel shows the thumbnail at its full sharpness.
  const qreal ratio = std::max<qreal>(1.0, devicePixelRatioF());
  // A ratio of 1.5 rounds up to a whole pixel size, so the decode is never smaller than the device
  // cell.
  int32_t width = int32_t(std::ceil(kCellSize * ratio)), height = width;
  auto thumb = Lib()->StretchBlt(index, width, height);
  ++m_nDecodes;
  // A failed decode is cached as a null image, so it is not tried again until Refresh.
  auto* image = new QImage(thumb ? ThumbnailToImage(*thumb) : QImage());
  // A picture that fits the cell keeps one image pixel per logical pixel, as
  // the picture view shows it at 100 %; a larger one fills the cell.
  if (image->width() > kCellSize || image->height() > kCellSize)
    image->setDevicePixelRatio(std::max(image->width(), image->height()) / qreal(kCellSize));
  // A floor of 64 makes null and tiny images count against the cache limit too.
  const int cost = std::max<int>(64, int(image->sizeInBytes()));
  // When the cost is over the limit QCache deletes the image at once and insert returns false, so
  // image must not be returned.
  if (!m_Cache.insert(index, image, cost)) return nullptr;
  return m_Cache.object(index);
}

void TThumbnailGrid::DrawCell(QPainter& painter, int col, int row, const QRect& rect) {
  // While a command runs (its job may be changing the library) the cells
  // stay empty until the next repaint.
  const TDocument* document = ShownDocument();
  if (!document || document->Busy() || m_State.Busy() || !document->HasLibrary()) return;
  // Computed in 64 bits; cells past the last image, at the end of the last row, stay blank.
  const int64_t n = int64_t(row) * kColumns + col;
  if (n < 0 || n >= document->Library().ImageCount()) return;
  try {
    if (const QImage* image = Thumbnail(int32_t(n)); image && !image->isNull()) {
      painter.setRenderHint(QPainter::SmoothPixmapTransform);  // a ratio between 1 and 2 is scaled smoothly
      painter.drawImage(rect.topLeft(), *image);
    }
    // The number at the bottom left: black with a one-pixel white edge.
    const QString label = ThumbnailLabel(int32_t(n));
    const QFontMetrics metrics(painter.font());
    const int th = metrics.height();
    // The baseline is set so that the text's bottom lies on the cell's bottom edge.
    const int left = rect.left(), top = rect.bottom() + 1 - th + metrics.ascent();
    painter.setPen(Qt::white);
    // Four white copies shifted by one pixel form the edge around the black text drawn last.
    painter.drawText(left - 1, top, label);
    painter.drawText(left + 1, top + 1, label);
    painter.drawText(left, top - 1, label);
    painter.drawText(left, top + 1, label);
    painter.setPen(Qt::black);
    painter.drawText(left, top, label);
  } catch (const std::exception&) {
    // A thumbnail that cannot be drawn leaves its cell as far as it got.
  }
}

void TThumbnailGrid::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.fillRect(event->rect(), Qt::white);
  painter.setFont(font());
  const int top = TopRow();
  // The extra row covers a row only partly visible at the bottom.
  const int rowsInView = viewport()->height() / kPitch + 1;
  const QColor lineColor(0xC0, 0xC0, 0xC0);
  const QColor selectedColor = palette().color(QPalette::Highlight);
  const bool libraryOpen = IsOpen();
  const TGridSelection& selection = Selected();
  for (int row = top; row < std::min(m_nRowCount, top + rowsInView); ++row) {
    for (int col = 0; col < kColumns; ++col) {
      const QRect rect = CellRect(col, row);
      if (!rect.intersects(event->rect())) continue;
      // The grid line on the cell's right and bottom edges.
      painter.fillRect(QRect(rect.right() + 1, rect.top(), kLineWidth, kPitch), lineColor);
      painter.fillRect(QRect(rect.left(), rect.bottom() + 1, kPitch, kLineWidth), lineColor);
      // With no library open there is nothing to select: the empty grid shows no highlight.
      if (libraryOpen && selection.range.contains(col, row)) painter.fillRect(rect, selectedColor);
      painter.save();
      // The clip keeps a thumbnail or label from spilling into neighbours; restore removes it for
      // the next cell.
      painter.setClipRect(rect);
      DrawCell(painter, col, row, rect);
      painter.restore();
      if (libraryOpen && col == selection.col && row == selection.row && hasFocus()) {
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
      }
      // A 3-pixel bar on the left of the cell where a drop would insert; -1 matches no cell.
      if (m_nDropIndex == int64_t(row) * kColumns + col) painter.fillRect(QRect(rect.left(), rect.top(), 3, kCellSize), selectedColor.darker(150));
    }
  }
}

void TThumbnailGrid::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

// Cell positions are computed from the scroll values at paint time, so any scroll just repaints
// the viewport.
void TThumbnailGrid::scrollContentsBy(int, int) { viewport()->update(); }

void TThumbnailGrid::ScrollTo(int row) {
  const int top = TopRow();
  const int fullRows = VisibleRows();
  // Only a row outside the whole visible rows scrolls; e.g. top 10 with 5 visible and row 17 sets
  // the top to 13, putting row 17 at the bottom.
  if (row < top) {
    verticalScrollBar()->setValue(row);
  } else if (row >= top + fullRows) {
    verticalScrollBar()->setValue(row - fullRows + 1);
  }
}

void TThumbnailGrid::MoveCurrent(int col, int row, bool extend) {
  col = std::clamp(col, 0, kColumns - 1);
  row = std::clamp(row, 0, m_nRowCount - 1);
  TGridSelection& selection = Selected();
  if (!extend) selection.anchor = QPoint(col, row);
  // E.g. anchor (2,3) and a shift move to (0,5) give the rectangle from (0,3) to (2,5).
  selection.range = QRect(selection.anchor, QPoint(col, row)).normalized();
  const bool moved = col != selection.col || row != selection.row;
  selection.col = col;
  selection.row = row;
  ScrollTo(row);
  viewport()->update();
  // A shift move clamped against an edge leaves the cell unchanged and emits nothing.
  if (moved || !extend) emit cellSelected(col, row);
}

void TThumbnailGrid::SelectCell(int col, int row) { MoveCurrent(col, row, false); }

TGridSelection& TThumbnailGrid::Selected() {
  TDocument* document = ShownDocument();
  // Without a shown document the selection lives in m_NoDocument, so the mouse and keys still have
  // a cell to move.
  return document ? document->Selection() : m_NoDocument;
}

const TGridSelection& TThumbnailGrid::Selected() const {
  const TDocument* document = ShownDocument();
  return document ? document->Selection() : m_NoDocument;
}

void TThumbnailGrid::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
  const QPoint cell = CellAt(event->position().toPoint());
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  // On the selected range the press becomes a click when released, or a drag
  // out when the mouse moves on.
  m_boPressOnSelection =
      !shift && m_MakeDragData && !m_State.Busy() && Selected().range.contains(cell) && SelectedImages().first >= 0;
  m_PressPos = event->position().toPoint();
  if (!m_boPressOnSelection) MoveCurrent(cell.x(), cell.y(), shift);
}

void TThumbnailGrid::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  if (m_boPressOnSelection) {
    // Movement shorter than the platform drag distance still counts as a click.
    if ((event->position().toPoint() - m_PressPos).manhattanLength() < QApplication::startDragDistance()) return;
    m_boPressOnSelection = false;
    return StartDragOut();
  }
  const QPoint cell = CellAt(event->position().toPoint());
  // A drag that did not start on the selection extends it from the anchor.
  if (cell != QPoint(CurrentColumn(), CurrentRow())) MoveCurrent(cell.x(), cell.y(), true);
}

void TThumbnailGrid::mouseReleaseEvent(QMouseEvent* event) {
  // A press on the selection released without dragging selects just the cell under the mouse.
  if (event->button() == Qt::LeftButton && m_boPressOnSelection) {
    m_boPressOnSelection = false;
    const QPoint cell = CellAt(event->position().toPoint());
    MoveCurrent(cell.x(), cell.y(), false);
  }
  QAbstractScrollArea::mouseReleaseEvent(event);
}

std::pair<int32_t, int32_t> TThumbnailGrid::SelectedImages() const {
  // (-1, -1) with no open library, which every caller tests as first < 0.
  if (!IsOpen()) return {-1, -1};
  return Selected().Images(Lib()->ImageCount());
}

void TThumbnailGrid::StartDragOut() {
  if (m_State.Busy()) return;
  const auto [first, last] = SelectedImages();
  if (first < 0) return;
  QMimeData* data = m_MakeDragData(first, last);
  // A null from m_MakeDragData cancels the drag.
  if (!data) return;
  auto* drag = new QDrag(this);
  drag->setMimeData(data);
  // The first selected thumbnail serves as the drag image.
  if (const QImage* image = Thumbnail(first); image && !image->isNull()) drag->setPixmap(QPixmap::fromImage(*image));
  // Blocks until the drag ends and offers only a copy.
  drag->exec(Qt::CopyAction);
}

namespace {

// The local files of a drag; empty when it carries anything else.
QStringList LocalFiles(const QMimeData* data) {
  QStringList paths;
  if (!data || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    // One non-local URL rejects the whole drag.
    if (!url.isLocalFile()) return {};
    paths << url.toLocalFile();
  }
  return paths;
}

}  // namespace

void TThumbnailGrid::SetDropIndex(int32_t index) {
  // Repaints only when the marker moves.
  if (index == m_nDropIndex) return;
  m_nDropIndex = index;
  viewport()->update();
}

int32_t TThumbnailGrid::DropIndexAt(const QPoint& pos) const {
  const QPoint cell = CellAt(pos);
  // A drop past the last image inserts at the end; e.g. 25 images and cell 30 give 25.
  return std::min<int32_t>(cell.y() * kColumns + cell.x(), Lib()->ImageCount());
}

TThumbnailGrid* TThumbnailGrid::OtherGridOf(const QDropEvent* event) const {
  auto* grid = qobject_cast<TThumbnailGrid*>(event->source());
  // Only another grid with an open library counts; this grid itself gives null.
  return grid != this && grid && grid->IsOpen() ? grid : nullptr;
}

void TThumbnailGrid::dragEnterEvent(QDragEnterEvent* event) {
  // The grid's own images move within it, another grid's are pasted; files
  // from elsewhere are imported.
  const bool ours = event->source() == this || OtherGridOf(event);
  // Foreign data is accepted only when it carries local files.
  if (!IsOpen() || m_State.Busy() || (!ours && LocalFiles(event->mimeData()).isEmpty())) return event->ignore();
  event->acceptProposedAction();
}

void TThumbnailGrid::dragMoveEvent(QDragMoveEvent* event) {
  if (!IsOpen() || m_State.Busy()) return event->ignore();
  SetDropIndex(DropIndexAt(event->position().toPoint()));
  event->acceptProposedAction();
}

void TThumbnailGrid::dragLeaveEvent(QDragLeaveEvent*) { SetDropIndex(-1); }

void TThumbnailGrid::dropEvent(QDropEvent* event) {
  SetDropIndex(-1);
  if (event->source() == this) {
    const auto [first, last] = SelectedImages();
    if (first < 0 || m_State.Busy()) return event->ignore();
    event->acceptProposedAction();
    // Moves the selected range within this document to the drop index.
    emit imagesMoved(first, last, DropIndexAt(event->position().toPoint()));
    return;
  }
  if (TThumbnailGrid* from = OtherGridOf(event)) {
    const auto [first, last] = from->SelectedImages();
    if (first < 0 || m_State.Busy()) return event->ignore();
    event->acceptProposedAction();
    // The source document and its selected range, for pasting into the document shown here.
    emit imagesDropped(from->ShownDocument(), first, last, DropIndexAt(event->position().toPoint()));
    return;
  }
  const QStringList paths = LocalFiles(event->mimeData());
  if (paths.isEmpty()) return event->ignore();
  const QPoint cell = CellAt(event->position().toPoint());
  event->acceptProposedAction();
  // Unlike the two drops above, the index is the raw cell index, which can lie past ImageCount.
  emit filesDropped(paths, cell.y() * kColumns + cell.x());
}

void TThumbnailGrid::keyPressEvent(QKeyEvent* event) {
  const bool extend = event->modifiers() & Qt::ShiftModifier;
  const int col = CurrentColumn(), row = CurrentRow();
  switch (event->key()) {
    case Qt::Key_Left: return MoveCurrent(col - 1, row, extend);
    case Qt::Key_Right: return MoveCurrent(col + 1, row, extend);
    case Qt::Key_Up: return MoveCurrent(col, row - 1, extend);
    case Qt::Key_Down: return MoveCurrent(col, row + 1, extend);
    // MoveCurrent clamps, so paging past either end stops at the first or last row.
    case Qt::Key_PageUp: return MoveCurrent(col, row - VisibleRows(), extend);
    case Qt::Key_PageDown: return MoveCurrent(col, row + VisibleRows(), extend);
    // Ctrl with Home or End also goes to the first or last row.
    case Qt::Key_Home: return MoveCurrent(0, event->modifiers() & Qt::ControlModifier ? 0 : row, extend);
    case Qt::Key_End:
      return MoveCurrent(kColumns - 1, event->modifiers() & Qt::ControlModifier ? m_nRowCount - 1 : row, extend);
    // Other keys keep the scroll area's own handling.
    default: QAbstractScrollArea::keyPressEvent(event);
  }
}

}  // namespace ombrelia::app
