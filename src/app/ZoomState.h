// The zoom of a picture on screen: a percentage from 25 % to 1600 % in fixed
// steps, or "fit to window", where the percentage follows the size of the
// box the picture is shown in. The picture view and the animation preview
// each hold one.
#pragma once

#include <QSize>
#include <QString>
#include <vector>

namespace ombrelia::app {

class TZoomState {
public:
  static constexpr int kMinPercent = 25;
  static constexpr int kMaxPercent = 1600;
  // The steps of zooming in and out, smallest first.
  static const std::vector<int>& Steps();

  bool Fit() const { return m_boFit; }
  // The percentage set (100 when fitting; see Effective).
  int Percent() const { return m_nPercent; }
  // The percentage in use for a picture in a box: the set one, or when
  // fitting the largest that shows the whole picture, within the limits.
  int Effective(const QSize& picture, const QSize& box) const;
  // The picture's size on screen at that percentage (at least 1 × 1).
  static QSize Scaled(const QSize& picture, int percent);

  // The next step above or below the percentage in use; fitting stops.
  void ZoomIn(const QSize& picture, const QSize& box);
  void ZoomOut(const QSize& picture, const QSize& box);
  void SetPercent(int percent);
  void SetFit();

  // "200%", or "适合窗口 50%" when fitting.
  QString Text(const QSize& picture, const QSize& box) const;

private:
  int m_nPercent = 100;
  bool m_boFit = false;
};

}  // namespace ombrelia::app
