#include "app/StatusTexts.h"

#include "core/ByteOrder.h"
#include "formats/Quilbrent.h"
#include "formats/Wzl.h"

namespace ombrelia::app {

namespace {

// The depth part of a newer image header's text by its format code (its
// first byte); nothing for a code that names no known depth.
std::optional<QString> DepthOfCode(uint8_t code) {
  switch (code) {
    case 3: return QStringLiteral("8位色");
    case 4:
    case 5: return QStringLiteral("16位色");
    case 6: return QStringLiteral("24位色");
    case 7: return QStringLiteral("32位色");
    default: return std::nullopt;
  }
}

QString CompressedText(int32_t storedLength) {
  return QStringLiteral("压缩:") + (storedLength > 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

QString PackageImageText(const TQuilbrent& pak, int32_t index) {
  if (pak.LayoutType() == 0) return QStringLiteral("Pak(1) %1位色").arg(pak.BitCount());
  const auto header = pak.GetImageInfo(index);
  if (!header || header->size() < 16) return QString();
  const auto depth = DepthOfCode((*header)[0]);
  if (!depth) return QString();
  const int32_t compressedSize = int32_t(GetU32(header->data() + 12));
  return QStringLiteral("Pak(%1) ").arg(int(pak.LayoutType()) + 1) + *depth + QLatin1Char(' ') +
         CompressedText(compressedSize);
}

std::optional<QString> WzlImageText(const TWzl& wzl, int32_t index) {
  const uint8_t* header = wzl.GetImageInfo(index);
  if (!header) return QString();
  const auto depth = DepthOfCode(header[0]);
  if (!depth) return std::nullopt;
  return QStringLiteral("Wzl ") + *depth + QLatin1Char(' ') + CompressedText(int32_t(GetU32(header + 12)));
}

}  // namespace

QString LibraryFormatText(const TGameImages& library) {
  switch (library.ImageType()) {
    case t_Wzl: return QStringLiteral("Wzl");
    case t_Quilbrent: return QStringLiteral("Pak ");
    case t_Wil:
    case t_Wis: {
      const QString name = library.ImageType() == t_Wil ? QStringLiteral("Wil ") : QStringLiteral("Wis ");
      const QString kind = library.BitCount() < 16 ? QStringLiteral("位色") : QStringLiteral("位真彩");
      return name + QString::number(library.BitCount()) + kind;
    }
  }
  return QString();
}

std::optional<QString> ImageFormatText(const TGameImages& library, int32_t index) {
  if (const auto* pak = dynamic_cast<const TQuilbrent*>(&library)) return PackageImageText(*pak, index);
  if (const auto* wzl = dynamic_cast<const TWzl*>(&library)) return WzlImageText(*wzl, index);
  return std::nullopt;
}

QString ImageDetailsText(int32_t index, int32_t width, int32_t height, int32_t x, int32_t y) {
  return QStringLiteral("序号:%1 宽:%2 高:%3 偏移坐标:%4,%5")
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
