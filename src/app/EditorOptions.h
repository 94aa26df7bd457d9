// The editor's options kept in "Window.ini" beside the window's shape (and
// the language), leaving "Config.ini" alone:
//
//   [Editor]
//   ReopenTabs=false   ; open the libraries of the last run's tabs at start
//   OpenTabs=...       ; those libraries, written at the end of every run
//   CurrentTab=0       ; which of them was current
//   UndoSteps=20       ; the steps of each library's history (0 to 1000)
//   UndoKeptMB=1024    ; the disk its kept files may take (0 to 1048576 MB)
//
// A missing file or key, or a value out of range, keeps the default.
#pragma once

#include <QString>
#include <QStringList>

#include "core/EditHistory.h"

namespace ombrelia::app {

struct TEditorOptions {
  bool reopenTabs = false;
  QStringList openTabs;
  int currentTab = 0;
  THistoryLimits history;
};

TEditorOptions LoadEditorOptions(const QString& appDir);
// Each writes its own keys now; false when the file cannot be written.
bool SaveReopenTabs(const QString& appDir, bool reopen);
bool SaveOpenTabs(const QString& appDir, const QStringList& files, int current);

}  // namespace ombrelia::app
