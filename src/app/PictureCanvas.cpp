/*
 * Paints one cached image at a zoom percentage, with an optional checkerboard under it. The
 * setters store the image, percentage or flag and ask for a repaint only when something changed.
 * paintEvent draws the checkerboard over the exposed area and then the scaled image through
 * PaintScaled. Both helpers are static and take the painter and geometry as arguments.
 */
#include "app/PictureCanvas.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace ombrelia::app {

TPictureCanvas::TPictureCanvas(QWidget* parent) : QWidget(parent) {
  // Transparent pixels let the parent show through when no checkerboard is painted.
  setAttribute(Qt::WA_TranslucentBackground);
}

void TPictureCanvas::SetImage(const QImage& image) {
  // Premultiplied once here rather than at every paint.
  m_Image = image.isNull() ? QImage() : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  update();
}

void TPictureCanvas::SetPercent(int percent) {
  // Repeating the same percentage causes no repaint.
  if (percent == m_nPercent) return;
  m_nPercent = percent;
  update();
}

void TPictureCanvas::SetCheckerboard(bool on) {
  if (on == m_boCheckerboard) return;
  m_boCheckerboard = on;
  update();
}

void TPictureCanvas::PaintCheckerboard(QPainter& painter, const QRect& rect) {
  constexpr int kSquare = 8;
  painter.save();
  painter.setClipRect(rect, Qt::IntersectClip);
  painter.fillRect(rect, QColor(0xFF, 0xFF, 0xFF));
  // Rounds the left edge down to a multiple of 16 even for negative coordinates, since C++ % keeps
  // the sign. The pattern therefore stays fixed to widget coordinates: left -5 gives (-5 % 16 +
  // 16) % 16 = 11 and a start of -16, while left 20 gives 4 and a start of 16.
  const int left = rect.left() - ((rect.left() % (2 * kSquare)) + 2 * kSquare) % (2 * kSquare);
  const int top = rect.top() - ((rect.top() % (2 * kSquare)) + 2 * kSquare) % (2 * kSquare);
  for (int y = top; y <= rect.bottom(); y += kSquare) {
    // Each row of 8 starts one square further right than the row above, which gives the
    // alternation; white comes from the fill, grey only from this loop.
    for (int x = left + (((y - top) / kSquare) % 2) * kSquare; x <= rect.right(); x += 2 * kSquare) {
      painter.fillRect(QRect(x, y, kSquare, kSquare), QColor(0xCC, 0xCC, 0xCC));
    }
  }
  painter.restore();
}

void TPictureCanvas::PaintScaled(QPainter& painter, const QImage& image, const QPoint& origin, int percent,
                                 const QRect& exposed) {
  // A null image or a zero or negative zoom draws nothing, which also keeps the divisions below
  // away from zero.
  if (image.isNull() || percent <= 0) return;
  const double scale = percent / 100.0;
  // The source pixels under the exposed rectangle, widened to whole pixels,
  // drawn to exactly where they belong in the scaled picture.
  const QRectF local = QRectF(exposed.translated(-origin));
  // At 200 %, an exposed rectangle starting at x 5 and 6 pixels wide (QRectF right 11) gives x0 =
  // floor(5/2) = 2 and x1 = ceil(12/2) = 6, so source columns 2 to 5, clamped to the image.
  const int x0 = std::max(0, int(std::floor(local.left() / scale)));
  const int y0 = std::max(0, int(std::floor(local.top() / scale)));
  const int x1 = std::min(image.width(), int(std::ceil((local.right() + 1) / scale)));
  const int y1 = std::min(image.height(), int(std::ceil((local.bottom() + 1) / scale)));
  if (x0 >= x1 || y0 >= y1) return;
  // The target is the whole source pixels scaled back, so it may reach past the exposed rectangle;
  // partial edge pixels are drawn whole.
  const QRectF target(origin.x() + x0 * scale, origin.y() + y0 * scale, (x1 - x0) * scale, (y1 - y0) * scale);
  painter.save();
  // Smoothing only when shrinking; at 100 % and above, pixels are drawn unfiltered.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, percent < 100);
  painter.drawImage(target, image, QRectF(x0, y0, x1 - x0, y1 - y0));
  painter.restore();
}

void TPictureCanvas::paintEvent(QPaintEvent* event) {
  // Without an image nothing is painted, not even the checkerboard.
  if (m_Image.isNull()) return;
  QPainter painter(this);
  // The checkerboard is kept within the widget, while the image is limited by its own size.
  if (m_boCheckerboard) PaintCheckerboard(painter, event->rect().intersected(rect()));
  PaintScaled(painter, m_Image, QPoint(0, 0), m_nPercent, event->rect());
}

}  // namespace ombrelia::app
