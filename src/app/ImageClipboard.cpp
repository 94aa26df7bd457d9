#include "app/ImageClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <memory>

#include "app/DragExport.h"

namespace ombrelia::app {

namespace {

const QString kUriList = QStringLiteral("text/uri-list");
// Marks the clipboard's content as images of this editor.
const QString kImagesFormat = QStringLiteral("application/x-ombrelia-images");

// The copied images for other programs: their files are written at the
// first request for the addresses (a paste in this editor never asks).
class TClipMimeData : public QMimeData {
public:
  explicit TClipMimeData(const TImageClip& clip) : m_Clip(clip) {}

  QStringList formats() const override { return {kImagesFormat, kUriList}; }
  bool hasFormat(const QString& format) const override { return formats().contains(format); }

protected:
  QVariant retrieveData(const QString& format, QMetaType type) const override {
    if (format == kImagesFormat) return QByteArray::number(m_Clip.Count());
    if (format != kUriList) return QMimeData::retrieveData(format, type);
    if (!m_Written) {
      m_Written = true;
      // Not while a command may be changing the library.
      if (m_Clip.source && m_Clip.source->HasLibrary() && !m_Clip.source->Busy()) {
        m_Files = std::make_unique<TDragExport>();
        if (std::unique_ptr<QMimeData> files{m_Files->Export(m_Clip.source->Library(), m_Clip.first, m_Clip.last)})
          for (const QUrl& url : files->urls()) m_Urls << url;
      }
    }
    return m_Urls;
  }

private:
  TImageClip m_Clip;
  mutable bool m_Written = false;
  mutable std::unique_ptr<TDragExport> m_Files;  // the files live as long as the clipboard holds them
  mutable QList<QVariant> m_Urls;
};

}  // namespace

void TImageClipboard::Copy(TDocument& document, int32_t first, int32_t last) {
  m_Clip = TImageClip{&document, first, last};
  auto* data = new TClipMimeData(m_Clip);
  m_Data = data;
  QGuiApplication::clipboard()->setMimeData(data);
}

std::optional<TImageClip> TImageClipboard::Clip() const {
  if (!m_Data || QGuiApplication::clipboard()->mimeData() != m_Data.data()) return std::nullopt;
  if (!m_Clip.source || !m_Clip.source->HasLibrary()) return std::nullopt;
  return m_Clip;
}

QStringList TImageClipboard::Files() {
  QStringList files;
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data || data->hasFormat(kImagesFormat) || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) files << url.toLocalFile();
  return files;
}

}  // namespace ombrelia::app
