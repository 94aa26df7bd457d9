#include "app/CoreTexts.h"

#include <QCoreApplication>
#include <QRegularExpression>


namespace ombrelia::app {
namespace {

// Registers the lower layers' texts for the translation file; the array is
// only read by lupdate, the texts themselves come from the layers at run time.
[[maybe_unused]] constexpr const char* kCoreTexts[] = {
    QT_TRANSLATE_NOOP("ombrelia", "图片导入成功 ！！！"),
    QT_TRANSLATE_NOOP("ombrelia", "图片导入失败 ！！！"),
    QT_TRANSLATE_NOOP("ombrelia", "图片导出成功 ！！！"),
    QT_TRANSLATE_NOOP("ombrelia", "图片导出成功！！！"),
    QT_TRANSLATE_NOOP("ombrelia", "图片导出失败 ！！！"),
    QT_TRANSLATE_NOOP("ombrelia", "图片坐标修改成功 ！！！"),
    QT_TRANSLATE_NOOP("ombrelia", "图片坐标修改失败 ！！！"),
    QT_TRANSLATE_NOOP("ombrelia", "图片删除成功 ！！！"),
    QT_TRANSLATE_NOOP("ombrelia", "图片删除失败 ！！！"),
    QT_TRANSLATE_NOOP("ombrelia", "创建成功 ！！！"),
    QT_TRANSLATE_NOOP("ombrelia", "创建失败 ！！！"),
    QT_TRANSLATE_NOOP("ombrelia", "优化成功 ！！！"),
    QT_TRANSLATE_NOOP("ombrelia", "优化失败 ！！！"),
    QT_TRANSLATE_NOOP("ombrelia", "转换成功 ！！！"),
    QT_TRANSLATE_NOOP("ombrelia", "需要设置转换的文件目录 ！！！"),
    QT_TRANSLATE_NOOP("ombrelia", "需要设置新文件的保存目录 ！！！"),
    QT_TRANSLATE_NOOP("ombrelia", "修改完成！！！"),
    QT_TRANSLATE_NOOP("ombrelia", "文件已存在，是否用空的资源文件替换？"),
    QT_TRANSLATE_NOOP("ombrelia", "GIF 每帧最多 256 色，部分帧的颜色已减少"),
};

}  // namespace

QString CoreText(const std::string& text) {
  const QString source = QString::fromStdString(text);
  // TrimAllMessage: "优化成功(7)！！！" carries the count of trimmed images.
  static const QRegularExpression trimCount(QStringLiteral("^优化成功\\((\\d+)\\)！！！$"));
  if (const auto match = trimCount.match(source); match.hasMatch())
    return QCoreApplication::translate("ombrelia", "优化成功(%1)！！！").arg(match.captured(1));
  return QCoreApplication::translate("ombrelia", text.c_str());
}

}  // namespace ombrelia::app
