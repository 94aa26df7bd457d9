/*
 * Replaces a path's extension while keeping its folder part exactly as typed, with either
 * separator.
 */
#include "app/dialogs/FileNames.h"

#include <filesystem>

#include "core/StringUtil.h"

namespace ombrelia::app {

QString WithExtension(const QString& text, const QString& extension) {
  // With no separator, slash is -1, so folder is empty and name is the whole text.
  const qsizetype slash = std::max(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char('\\')));
  const QString folder = text.left(slash + 1);
  const QString name = text.mid(slash + 1);
  const std::string stem = NameStem(std::filesystem::path(name.toStdString()));
  return folder + QString::fromStdString(stem) + extension;
}

}  // namespace ombrelia::app
