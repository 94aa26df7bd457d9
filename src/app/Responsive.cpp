/*
 * Throttles QCoreApplication::processEvents: one static timer shared by all callers lets events
 * run at most every 15 ms unless forced.
 */
#include "app/Responsive.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace ombrelia::app {

void KeepResponsive(bool force) {
  static QElapsedTimer since;
  constexpr qint64 kIntervalMs = 15;
  if (!force && since.isValid() && since.elapsed() < kIntervalMs) return;
  QCoreApplication::processEvents();
  since.start();
}

}  // namespace ombrelia::app
