// The picture area: a scrolling box holding the image and, over its bottom
// edge, the progress bar of long operations (hidden when none runs). A
// picture that fits the box is centred in it; a larger one starts at the
// top-left corner and the box scrolls. The context menu's check item
// "透明显示" shows the picture's transparent pixels as such, over a
// checkerboard.
//
// The picture is shown at a zoom (100 % at first, 25 % to 1600 % or fit to
// window), changed by Ctrl + wheel over the box, the context menu and the
// window's keys; the centring rule applies to the zoomed size.
#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QWidget>
#include <functional>

#include "app/ZoomState.h"

class QAction;
class QKeyEvent;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QScrollArea;

namespace ombrelia {
class TDIB;
}

namespace ombrelia::app {

class TPictureCanvas;

class TPictureView : public QWidget {
  Q_OBJECT
public:
  explicit TPictureView(QWidget* parent = nullptr);

  // Where a picture of the given size goes in a box of the given size: the
  // centre where it fits, else the edge (per axis).
  static QPoint CentredOrigin(const QSize& box, const QSize& picture);

  // Shows the graphic, placed by CentredOrigin in the box as it is now, with
  // the box scrolled to its top-left corner.
  void ShowPicture(const TDIB& graphic);
  void Clear();
  bool HasPicture() const;
  // The picture's place in the box and the box's size (tests).
  QRect PictureGeometry() const;
  QSize BoxSize() const;
  QImage Picture() const { return m_Picture; }

  bool Transparent() const;

  // The zoom. Each change places the picture anew (centred where it fits)
  // and emits zoomChanged.
  const TZoomState& Zoom() const { return m_Zoom; }
  int ZoomPercent() const;  // the percentage in use
  QString ZoomText() const;
  void ZoomIn();
  void ZoomOut();
  void ZoomActualSize();
  void ZoomToFit();
  // Ctrl + wheel: one step, keeping the picture's pixel under pos (a point
  // of the box's viewport) where it is.
  void ZoomAt(bool in, const QPoint& pos);
  // The zoom keys (+ or =, -, 0 for 100 %, F for fit, also with Ctrl) work
  // while widget, or the box, has the focus; true when key was one of them.
  void TakeZoomKeysFrom(QWidget* widget);
  bool ZoomKey(const QKeyEvent& key);
  QAction* TransparentAction() const { return m_Transparent; }

  // The progress bar under the picture; with cancellable, a "取消" button at
  // its right end (emits cancelRequested).
  QProgressBar* ProgressBar() const { return m_Progress; }
  QPushButton* CancelButton() const { return m_Cancel; }
  void BeginProgress(int64_t total, bool cancellable = false);
  void StepProgress(int64_t done);
  void ShowProgress(int64_t done, int64_t total);
  void EndProgress();
  int64_t ProgressValue() const;

signals:
  // The check mark of "透明显示" changed; the window shows the image again.
  void transparencyToggled();
  // The box changed its size; the window centres the picture again.
  void boxResized();
  // The zoom in use changed (the window shows ZoomText in the status bar).
  void zoomChanged();
  // The progress's "取消" button was pressed.
  void cancelRequested();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Place();
  // The bar along the box's bottom edge, short of the button when it shows.
  void PlaceProgress();
  void ApplyZoom(const std::function<void()>& change);

  QScrollArea* m_Box = nullptr;
  QWidget* m_Canvas = nullptr;
  TPictureCanvas* m_Image = nullptr;
  TZoomState m_Zoom;
  int m_nPlacedPercent = 100;  // the percentage of the last placing
  QList<QObject*> m_ZoomKeySources;
  QProgressBar* m_Progress = nullptr;
  QPushButton* m_Cancel = nullptr;
  QMenu* m_Menu = nullptr;
  QAction* m_Transparent = nullptr;
  QImage m_Picture;
};

}  // namespace ombrelia::app
