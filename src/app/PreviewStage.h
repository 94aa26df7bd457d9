// The stage of the animation preview: a cross marks the standing point in
// the middle of the stage and the frame is drawn where its offset puts it
// relative to that point (the offset is where the image's top-left corner
// goes), both scaled by the zoom. A checkerboard fills the frame's rectangle
// when its transparent pixels are to show as such.
#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

namespace ombrelia::app {

class TPreviewStage : public QWidget {
public:
  explicit TPreviewStage(QWidget* parent = nullptr);

  // image may be null (an empty slot or an unreadable image): only the cross.
  void SetFrame(const QImage& image, const QPoint& offset);
  void SetPercent(int percent);
  void SetCheckerboard(bool on);
  int Percent() const { return m_nPercent; }

  // The standing point, and the frame's rectangle on the stage.
  QPoint Centre() const { return QPoint(width() / 2, height() / 2); }
  QRect FrameRect() const;
  static QRect FrameRect(const QPoint& centre, const QSize& image, const QPoint& offset, int percent);

  QSize sizeHint() const override { return QSize(480, 360); }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QImage m_Image;
  QPoint m_Offset;
  int m_nPercent = 100;
  bool m_boCheckerboard = false;
};

}  // namespace ombrelia::app
