/*
 * Works out zoom percentages: a set percentage kept within 25 to 1600, or, when fitting, the
 * largest whole percentage at which the picture fits its box. Zooming in or out steps through a
 * fixed table from the percentage in use and always ends fitting.
 */
#include "app/ZoomState.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

namespace ombrelia::app {

const std::vector<int>& TZoomState::Steps() {
  static const std::vector<int> steps = {25, 33, 50, 67, 100, 150, 200, 300, 400, 600, 800, 1200, 1600};
  return steps;
}

int TZoomState::Effective(const QSize& picture, const QSize& box) const {
  if (!m_boFit) return m_nPercent;
  if (picture.isEmpty() || box.isEmpty()) return 100;
  // A 1000 × 500 picture in a 640 × 480 box gives min(0.64, 0.96), so 64 %.
  const double fit = std::min(double(box.width()) / picture.width(), double(box.height()) / picture.height());
  return std::clamp(int(std::floor(fit * 100)), kMinPercent, kMaxPercent);
}

QSize TZoomState::Scaled(const QSize& picture, int percent) {
  if (picture.isEmpty()) return QSize(0, 0);
  // Rounds to the nearest pixel: 101 px at 50 % gives (5050 + 50) / 100 = 51. The int64_t product
  // keeps large sides from overflowing, and no side drops below 1.
  auto side = [percent](int n) { return std::max(1, int((int64_t(n) * percent + 50) / 100)); };
  return QSize(side(picture.width()), side(picture.height()));
}

void TZoomState::ZoomIn(const QSize& picture, const QSize& box) {
  const int now = Effective(picture, box);
  const auto& steps = Steps();
  // upper_bound gives the first step strictly above the current percentage, so 67 goes to 100 and
  // a fitted 64 goes to 67. At 1600 there is none, and the result stays 1600.
  const auto next = std::upper_bound(steps.begin(), steps.end(), now);
  SetPercent(next == steps.end() ? kMaxPercent : *next);
}

void TZoomState::ZoomOut(const QSize& picture, const QSize& box) {
  const int now = Effective(picture, box);
  const auto& steps = Steps();
  // lower_bound stops at the first step not below the current percentage, so the step before it is
  // strictly smaller: 64 goes to 50 and 50 goes to 33. At 25 the result stays 25.
  const auto below = std::lower_bound(steps.begin(), steps.end(), now);
  SetPercent(below == steps.begin() ? kMinPercent : *(below - 1));
}

void TZoomState::SetPercent(int percent) {
  m_boFit = false;
  m_nPercent = std::clamp(percent, kMinPercent, kMaxPercent);
}

void TZoomState::SetFit() { m_boFit = true; }

QString TZoomState::Text(const QSize& picture, const QSize& box) const {
  const QString percent = QStringLiteral("%1%").arg(Effective(picture, box));
  return m_boFit ? QCoreApplication::translate("ombrelia", "适合窗口 ") + percent : percent;
}

}  // namespace ombrelia::app
