#include "app/PreviewStage.h"

#include <QPaintEvent>
#include <QPainter>

#include "app/PictureCanvas.h"
#include "core/FramePlacement.h"

namespace ombrelia::app {

namespace {
constexpr int kCrossArm = 12;
}

TPreviewStage::TPreviewStage(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(0x60, 0x68, 0x70));
  setPalette(palette);
  setMinimumSize(160, 120);
}

void TPreviewStage::SetFrame(const QImage& image, const QPoint& offset) {
  m_Image = image;
  m_Offset = offset;
  update();
}

void TPreviewStage::SetPercent(int percent) {
  m_nPercent = percent;
  update();
}

void TPreviewStage::SetCheckerboard(bool on) {
  m_boCheckerboard = on;
  update();
}

QRect TPreviewStage::FrameRect(const QPoint& centre, const QSize& image, const QPoint& offset, int percent) {
  // Offsets scale about the standing point, so a walk cycle keeps its feet
  // on the cross at every zoom; the animated pictures place their frames
  // by the same rule.
  const TFrameRect r = PlaceFrame(centre.x(), centre.y(), {image.width(), image.height(), offset.x(), offset.y()},
                                  percent);
  return QRect(int(r.x), int(r.y), int(r.width), int(r.height));
}

QRect TPreviewStage::FrameRect() const {
  return m_Image.isNull() ? QRect() : FrameRect(Centre(), m_Image.size(), m_Offset, m_nPercent);
}

void TPreviewStage::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect frame = FrameRect();
  if (!m_Image.isNull()) {
    if (m_boCheckerboard) TPictureCanvas::PaintCheckerboard(painter, frame.intersected(event->rect()));
    TPictureCanvas::PaintScaled(painter, m_Image, frame.topLeft(), m_nPercent, event->rect());
  }
  // The cross over the frame, in a colour that shows on light and dark pixels.
  const QPoint c = Centre();
  painter.setPen(QPen(QColor(0xFF, 0x30, 0x30), 1));
  painter.drawLine(c.x() - kCrossArm, c.y(), c.x() + kCrossArm, c.y());
  painter.drawLine(c.x(), c.y() - kCrossArm, c.x(), c.y() + kCrossArm);
}

}  // namespace ombrelia::app
