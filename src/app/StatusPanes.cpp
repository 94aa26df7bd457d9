/*
 * Puts the labels into a status bar: those with a design width get that fixed width, and any after
 * them stretch with factor 1 and an Ignored horizontal policy so long texts don't widen the bar.
 * As the bar's event filter and a child of it, the object refits the fixed widths on every resize
 * of the bar through FittedWidths.
 */
#include "app/StatusPanes.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QStatusBar>
#include <algorithm>

namespace ombrelia::app {

namespace {
// Room kept for the last pane (the zoom) and for the gaps between panes.
constexpr int kLastPaneRoom = 110;
constexpr int kGap = 4;
}  // namespace

TStatusPanes::TStatusPanes(QStatusBar& bar, QList<QLabel*> panes, QList<int> widths)
    : QObject(&bar), m_Bar(bar), m_Panes(std::move(panes)), m_Widths(std::move(widths)) {
  for (qsizetype i = 0; i < m_Panes.size(); ++i) {
    if (i < m_Widths.size()) {
      m_Panes[i]->setFixedWidth(m_Widths[i]);
      m_Bar.addWidget(m_Panes[i]);
    } else {
      m_Panes[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
      m_Bar.addWidget(m_Panes[i], 1);
    }
  }
  m_Bar.installEventFilter(this);
}

QList<int> TStatusPanes::FittedWidths(const QList<int>& design, int available) {
  int total = 0;
  for (int width : design) total += width;
  // E.g. design 257, 80, 288, 224 (total 849) on a 900-pixel bar: room = 900 − 110 − 4·5 = 770, so
  // the widths scale by 770/849 to 233, 72, 261 and 203.
  const int room = std::max(0, available - kLastPaneRoom - kGap * int(design.size() + 1));
  if (total <= room) return design;
  QList<int> fitted;
  // The 64-bit product keeps width × room from overflowing int before the division; truncation can
  // leave the sum a few pixels under room.
  for (int width : design) fitted << int(int64_t(width) * room / std::max(total, 1));
  return fitted;
}

void TStatusPanes::Fit() {
  const QList<int> widths = FittedWidths(m_Widths, m_Bar.width());
  // Only the panes that have design widths are touched; the stretching ones follow the bar by
  // themselves.
  for (qsizetype i = 0; i < widths.size(); ++i) m_Panes[i]->setFixedWidth(widths[i]);
}

bool TStatusPanes::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &m_Bar && event->type() == QEvent::Resize) Fit();
  return QObject::eventFilter(watched, event);
}

}  // namespace ombrelia::app
