// The status bar's panes: the first four at their design widths (257, 80,
// 288 and 224 pixels) and the last taking the rest. In a window too narrow
// for that, the four shrink in proportion so that no pane lies over another
// and the last keeps room for its text; each pane's tooltip holds its whole
// text for when it is cut.
#pragma once

#include <QList>
#include <QObject>

class QLabel;
class QStatusBar;

namespace ombrelia::app {

class TStatusPanes : public QObject {
public:
  // panes: left to right; widths: the design widths of all but the last.
  TStatusPanes(QStatusBar& bar, QList<QLabel*> panes, QList<int> widths);

  // The widths of the first panes for a bar of the given width.
  static QList<int> FittedWidths(const QList<int>& design, int available);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Fit();

  QStatusBar& m_Bar;
  QList<QLabel*> m_Panes;
  QList<int> m_Widths;
};

}  // namespace ombrelia::app
