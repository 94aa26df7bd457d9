#include "app/StatusTexts.h"

#include <QCoreApplication>

#include "core/GameImages.h"

namespace ombrelia::app {

namespace {

// "Wzl 16位色 压缩:TRUE", "Pak(3) 8位色 压缩:FALSE", "Pak(1) 16位色": the
// format (with a package's layout), the image's depth and, where the layout
// keeps it, whether its block is compressed. Nothing for an image whose
// storage cannot be told.
QString StoredFormatText(const QString& format, const TStoredImageFormat& stored) {
  if (stored.bitCount == 0) return QString();
  QString text = format + QLatin1Char(' ') + QCoreApplication::translate("ombrelia", "%1位色").arg(stored.bitCount);
  if (stored.compressed)
    text += QCoreApplication::translate("ombrelia", " 压缩:") + (*stored.compressed ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
  return text;
}

}  // namespace

QString LibraryFormatText(const TGameImages& library) {
  switch (library.ImageType()) {
    case t_Wzl: return QStringLiteral("Wzl");
    case t_Quilbrent: return QStringLiteral("Pak ");
    case t_Wil:
    case t_Wis: {
      const QString name = library.ImageType() == t_Wil ? QStringLiteral("Wil ") : QStringLiteral("Wis ");
      const QString kind = library.BitCount() < 16 ? QCoreApplication::translate("ombrelia", "位色") : QCoreApplication::translate("ombrelia", "位真彩");
      return name + QString::number(library.BitCount()) + kind;
    }
  }
  return QString();
}

std::optional<QString> ImageFormatText(const TGameImages& library, int32_t index) {
  const auto stored = library.StoredImageFormat(index);
  if (!stored) return std::nullopt;
  const QString format = stored->layout > 0 ? QStringLiteral("Pak(%1)").arg(stored->layout) : QStringLiteral("Wzl");
  return StoredFormatText(format, *stored);
}

QString ImageDetailsText(int32_t index, int32_t width, int32_t height, int32_t x, int32_t y) {
  return QCoreApplication::translate("ombrelia", "序号:%1 宽:%2 高:%3 偏移坐标:%4,%5")
      .arg(ThumbnailLabel(index))
      .arg(width)
      .arg(height)
      .arg(x)
      .arg(y);
}

QString PositionText(int32_t shown, int32_t count) { return QString::number(shown) + QLatin1Char('/') + QString::number(count); }

QString ThumbnailLabel(int32_t index) {
  // Format("%.5d"): at least five digits, the sign before them.
  return QString::asprintf("%.5d", int(index));
}

}  // namespace ombrelia::app
