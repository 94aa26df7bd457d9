// A widget painting one image at a zoom percentage: nearest neighbour above
// 100 % so that pixels stay sharp squares, smoothed below; optionally over a
// checkerboard, so that transparent pixels show as such. Only the exposed
// part is scaled, so a 1600 % zoom of a large image costs no more than the
// screen it fills.
#pragma once

#include <QImage>
#include <QWidget>

namespace ombrelia::app {

class TPictureCanvas : public QWidget {
public:
  explicit TPictureCanvas(QWidget* parent = nullptr);

  void SetImage(const QImage& image);
  const QImage& Image() const { return m_Image; }
  void SetPercent(int percent);
  int Percent() const { return m_nPercent; }
  void SetCheckerboard(bool on);
  bool Checkerboard() const { return m_boCheckerboard; }

  // Paints the checkerboard (squares of 8 screen pixels) over rect.
  static void PaintCheckerboard(QPainter& painter, const QRect& rect);
  // Paints the part of image that falls into exposed, the image scaled by
  // percent with its top-left corner at origin.
  static void PaintScaled(QPainter& painter, const QImage& image, const QPoint& origin, int percent,
                          const QRect& exposed);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QImage m_Image;
  int m_nPercent = 100;
  bool m_boCheckerboard = false;
};

}  // namespace ombrelia::app
