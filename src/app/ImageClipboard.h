// Images copied from the thumbnail grid (Ctrl+C). The editor pastes them
// from the library they were copied from (its document and the range), so
// that they keep their offsets and alpha planes; other programs get them as
// PNG files with their offset files (as a drag out gives them), written
// only when a program asks the clipboard for them.
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "app/Document.h"

class QMimeData;

namespace ombrelia::app {

// What the editor pastes: images first to last of a document's library.
struct TImageClip {
  QPointer<TDocument> source;
  int32_t first = 0, last = -1;
  int32_t Count() const { return last - first + 1; }
};

class TImageClipboard : public QObject {
public:
  // Puts images first to last of document on the system clipboard.
  void Copy(TDocument& document, int32_t first, int32_t last);
  // The images to paste: the last copy while the clipboard still holds it
  // and its library is open; none once another program has put something
  // else there.
  std::optional<TImageClip> Clip() const;
  // Local files (pictures, a folder) another program put on the clipboard.
  static QStringList Files();

private:
  QPointer<QMimeData> m_Data;  // ours, while the clipboard holds it
  TImageClip m_Clip;
};

}  // namespace ombrelia::app
