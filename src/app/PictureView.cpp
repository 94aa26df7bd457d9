/*
 * Lays out the picture area: a scroll area whose content holder carries a TPictureCanvas, a
 * progress bar and cancel button floating over the box's bottom edge, and a context menu with the
 * transparency toggle and four zoom items. Every change of picture, zoom or box size ends in
 * Place. Place takes the effective percentage from TZoomState, sizes and centres the canvas, grows
 * the holder to at least the viewport, and emits zoomChanged when the percentage moved. The event
 * filter routes zoom keys, Ctrl+wheel, resizes and context menus.
 */
#include "app/PictureView.h"

#include <QCoreApplication>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "app/ImageConvert.h"
#include "app/PictureCanvas.h"
#include "core/Dib.h"

namespace ombrelia::app {

TPictureView::TPictureView(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  m_Box = new QScrollArea(this);
  m_Box->setObjectName(QStringLiteral("ScrollBox"));
  // Not resizable, because Place sets the holder's size; a holder larger than the viewport gives
  // the scroll range.
  m_Box->setWidgetResizable(false);
  m_Box->setFrameShape(QFrame::NoFrame);
  // A plain holder, so that a small picture can sit centred inside it.
  m_Canvas = new QWidget;
  m_Image = new TPictureCanvas(m_Canvas);
  m_Image->setObjectName(QStringLiteral("Image"));
  m_Box->setWidget(m_Canvas);
  // Viewport resizes, Ctrl+wheel and context menus reach eventFilter from here.
  m_Box->viewport()->installEventFilter(this);
  layout->addWidget(m_Box, 1);

  // The bar lies over the bottom of the box rather than beside it, so that
  // showing and hiding it never changes the box's size (which would centre
  // the picture anew).
  m_Progress = new QProgressBar(m_Box);
  m_Progress->setObjectName(QStringLiteral("ProgressBar"));
  m_Progress->setFixedHeight(17);
  m_Progress->setTextVisible(false);
  m_Progress->hide();
  m_Cancel = new QPushButton(QCoreApplication::translate("ombrelia", "取消"), m_Box);
  m_Cancel->setObjectName(QStringLiteral("ProgressCancel"));
  m_Cancel->setFocusPolicy(Qt::NoFocus);
  m_Cancel->hide();
  connect(m_Cancel, &QPushButton::clicked, this, &TPictureView::cancelRequested);
  // The box is watched for its own resizes (PlaceProgress) and, through TakeZoomKeysFrom, for the
  // zoom keys.
  m_Box->installEventFilter(this);
  TakeZoomKeysFrom(m_Box);

  m_Menu = new QMenu(this);
  m_Transparent = m_Menu->addAction(QCoreApplication::translate("ombrelia", "透明显示"));
  m_Transparent->setObjectName(QStringLiteral("PopupMenu_Transparent"));
  m_Transparent->setCheckable(true);
  m_Transparent->setChecked(false);
  connect(m_Transparent, &QAction::toggled, this, [this] { emit transparencyToggled(); });
  m_Menu->addSeparator();
  struct TZoomItem { const char* name; QString caption; QKeySequence keys; void (TPictureView::*zoom)(); };
  const TZoomItem zoomItems[] = {
      {"PopupMenu_ZoomIn", QCoreApplication::translate("ombrelia", "放大"), QKeySequence(Qt::Key_Plus), &TPictureView::ZoomIn},
      {"PopupMenu_ZoomOut", QCoreApplication::translate("ombrelia", "缩小"), QKeySequence(Qt::Key_Minus), &TPictureView::ZoomOut},
      {"PopupMenu_ZoomActual", QCoreApplication::translate("ombrelia", "实际大小"), QKeySequence(Qt::Key_0), &TPictureView::ZoomActualSize},
      {"PopupMenu_ZoomFit", QCoreApplication::translate("ombrelia", "适合窗口"), QKeySequence(Qt::Key_F), &TPictureView::ZoomToFit},
  };
  for (const TZoomItem& item : zoomItems) {
    QAction* action = m_Menu->addAction(item.caption);
    action->setObjectName(QLatin1String(item.name));
    // The key is shown in the menu; the key itself is handled by ZoomKey, and
    // only there, so that + and - keep expanding and folding the folder tree.
    action->setShortcut(item.keys);
    action->setShortcutContext(Qt::WidgetShortcut);
    connect(action, &QAction::triggered, this, item.zoom);
  }
  // A right click on the picture opens the menu at the click point; clicks on the empty viewport
  // go through eventFilter's ContextMenu branch.
  m_Image->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(m_Image, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { m_Menu->popup(m_Image->mapToGlobal(pos)); });
  // With no picture yet, this hides the canvas and sizes the holder to the viewport.
  Place();
}

QPoint TPictureView::CentredOrigin(const QSize& box, const QSize& picture) {
  // A box 400 wide with a picture 100 wide gives left 150; with a picture 600 wide, left is 0 and
  // the box scrolls.
  const int left = picture.width() <= box.width() ? (box.width() - picture.width()) / 2 : 0;
  const int top = picture.height() <= box.height() ? (box.height() - picture.height()) / 2 : 0;
  return QPoint(left, top);
}

bool TPictureView::Transparent() const { return m_Transparent->isChecked(); }

QSize TPictureView::BoxSize() const { return m_Box->viewport()->size(); }

QRect TPictureView::PictureGeometry() const { return m_Image->geometry(); }

bool TPictureView::HasPicture() const { return !m_Picture.isNull(); }

void TPictureView::ShowPicture(const TDIB& graphic) {
  // Converted with the current transparency choice, so after the toggle the picture must be shown
  // again to change.
  m_Picture = GraphicToImage(graphic, Transparent());
  m_Image->SetImage(m_Picture);
  m_Image->SetCheckerboard(Transparent());
  // A new picture always opens scrolled to the top-left, not at the previous picture's position.
  m_Box->horizontalScrollBar()->setValue(0);
  m_Box->verticalScrollBar()->setValue(0);
  Place();
}

void TPictureView::Clear() {
  m_Picture = QImage();
  m_Image->SetImage(QImage());
  Place();
}

void TPictureView::Place() {
  const QSize box = BoxSize();
  const int percent = ZoomPercent();
  const QSize picture = m_Picture.isNull() ? QSize(0, 0) : TZoomState::Scaled(m_Picture.size(), percent);
  m_Image->SetPercent(percent);
  // Fitting: another picture or box size may change the percentage in use.
  if (percent != m_nPlacedPercent) {
    m_nPlacedPercent = percent;
    emit zoomChanged();
  }
  m_Image->setGeometry(QRect(CentredOrigin(box, picture), picture));
  // At least the viewport's size, so the centred origin lies inside the holder; larger only where
  // the picture is.
  m_Canvas->resize(std::max(box.width(), picture.width()), std::max(box.height(), picture.height()));
  // A context menu is offered on the whole box, also where no picture is.
  m_Image->setVisible(!m_Picture.isNull());
}

bool TPictureView::eventFilter(QObject* watched, QEvent* event) {
  // Zoom keys from the registered sources are checked first and are consumed only when ZoomKey
  // handles them.
  if (event->type() == QEvent::KeyPress && m_ZoomKeySources.contains(watched) &&
      ZoomKey(*static_cast<QKeyEvent*>(event))) {
    return true;
  }
  // Not consumed, so the scroll area still handles its own resize.
  if (watched == m_Box && event->type() == QEvent::Resize) PlaceProgress();
  if (watched == m_Box->viewport()) {
    if (event->type() == QEvent::Resize) {
      emit boxResized();
    } else if (event->type() == QEvent::Wheel &&
               (static_cast<QWheelEvent*>(event)->modifiers() & Qt::ControlModifier)) {
      auto* wheel = static_cast<QWheelEvent*>(event);
      // Consumed even with a zero vertical delta, so Ctrl+wheel never scrolls the box.
      if (wheel->angleDelta().y() != 0) ZoomAt(wheel->angleDelta().y() > 0, wheel->position().toPoint());
      return true;
    } else if (event->type() == QEvent::ContextMenu) {
      m_Menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

int TPictureView::ZoomPercent() const {
  return m_Zoom.Effective(m_Picture.isNull() ? QSize() : m_Picture.size(), BoxSize());
}

QString TPictureView::ZoomText() const {
  return m_Zoom.Text(m_Picture.isNull() ? QSize() : m_Picture.size(), BoxSize());
}

void TPictureView::ApplyZoom(const std::function<void()>& change) {
  // Place emits zoomChanged only when the percentage moved; this covers the other case, such as
  // fitting at the percentage already in use. Each request therefore emits exactly once.
  const int before = m_nPlacedPercent;
  change();
  Place();
  if (m_nPlacedPercent == before) emit zoomChanged();  // the same percentage, fitted or not
}

void TPictureView::ZoomIn() {
  ApplyZoom([this] { m_Zoom.ZoomIn(m_Picture.size(), BoxSize()); });
}

void TPictureView::ZoomOut() {
  ApplyZoom([this] { m_Zoom.ZoomOut(m_Picture.size(), BoxSize()); });
}

void TPictureView::ZoomActualSize() {
  ApplyZoom([this] { m_Zoom.SetPercent(100); });
}

void TPictureView::ZoomToFit() {
  ApplyZoom([this] { m_Zoom.SetFit(); });
}

void TPictureView::ZoomAt(bool in, const QPoint& pos) {
  QScrollBar* h = m_Box->horizontalScrollBar();
  QScrollBar* v = m_Box->verticalScrollBar();
  // The pixel under the cursor stays put. With pos x 100, scroll 200 and picture origin 0 at 100
  // %, the pixel is 300; at 200 % the new scroll is 0 + 600 - 100 = 500. The origin is read again
  // after zooming, since centring may move it.
  const double before = ZoomPercent() / 100.0;
  const QPointF content = QPointF(pos + QPoint(h->value(), v->value()) - m_Image->pos());
  const QPointF pixel = content / before;
  if (in) ZoomIn(); else ZoomOut();
  const double after = ZoomPercent() / 100.0;
  const QPointF target = QPointF(m_Image->pos()) + pixel * after - QPointF(pos);
  h->setValue(int(std::lround(target.x())));
  v->setValue(int(std::lround(target.y())));
}

void TPictureView::TakeZoomKeysFrom(QWidget* widget) {
  // Only key presses from widgets registered here are treated as zoom keys in eventFilter.
  m_ZoomKeySources.append(widget);
  widget->installEventFilter(this);
}

bool TPictureView::ZoomKey(const QKeyEvent& key) {
  // Any modifier beyond Ctrl, Shift or keypad, such as Alt, leaves the key to others; Shift is
  // allowed, as typing + often needs it.
  if (key.modifiers() & ~(Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier)) return false;
  switch (key.key()) {
    case Qt::Key_Plus: case Qt::Key_Equal: ZoomIn(); return true;
    case Qt::Key_Minus: ZoomOut(); return true;
    case Qt::Key_0: ZoomActualSize(); return true;
    case Qt::Key_F:
      if (key.modifiers() & Qt::ControlModifier) return false;  // Ctrl+F is the file find
      ZoomToFit();
      return true;
    default: return false;
  }
}

void TPictureView::PlaceProgress() {
  // The row is as tall as the taller of the bar and the visible button; the bar is aligned to the
  // row's bottom.
  const int height = std::max(m_Progress->height(), !m_Cancel->isHidden() ? m_Cancel->sizeHint().height() : 0);
  const int top = m_Box->height() - height;
  int width = m_Box->width();
  if (!m_Cancel->isHidden()) {
    const int buttonWidth = m_Cancel->sizeHint().width();
    width -= buttonWidth;
    m_Cancel->setGeometry(width, top, buttonWidth, height);
  }
  // max(0, …) keeps the width from going negative in a box narrower than the button.
  m_Progress->setGeometry(0, top + height - m_Progress->height(), std::max(0, width), m_Progress->height());
}

void TPictureView::BeginProgress(int64_t total, bool cancellable) {
  // The 64-bit total is clamped into the bar's int range. A negative total gives range 0 to 0,
  // which QProgressBar shows as busy; totals above INT32_MAX are capped, so later steps show as
  // full.
  m_Progress->setRange(0, int(std::clamp<int64_t>(total, 0, INT32_MAX)));
  m_Progress->setValue(0);
  m_Cancel->setEnabled(true);
  m_Cancel->setVisible(cancellable);
  PlaceProgress();
  m_Progress->show();
  // Raised so that they stay above the box's other children.
  m_Progress->raise();
  m_Cancel->raise();
}

void TPictureView::StepProgress(int64_t done) {
  m_Progress->setValue(int(std::clamp<int64_t>(done, 0, m_Progress->maximum())));
}

void TPictureView::ShowProgress(int64_t done, int64_t total) {
  const int maximum = int(std::clamp<int64_t>(total, 0, INT32_MAX));
  // The range is reset only when the total changed; a repeated total just moves the value.
  if (m_Progress->maximum() != maximum) m_Progress->setRange(0, maximum);
  StepProgress(done);
}

void TPictureView::EndProgress() {
  // Value and range are left as they are; the next BeginProgress resets them.
  m_Progress->hide();
  m_Cancel->hide();
}

int64_t TPictureView::ProgressValue() const { return m_Progress->value(); }

}  // namespace ombrelia::app
