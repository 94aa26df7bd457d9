/*
 * Parses the typed image number, lowering any value above count - 1 to it and flagging that;
 * negative values pass unchanged.
 */
#include "app/NumberSearch.h"

#include "core/StringUtil.h"

namespace ombrelia::app {

TNumberSearch ReadImageNumber(const QString& text, int32_t count) {
  const int32_t n = StrToIntDef(text.toStdString(), 0);
  // With count 0, any positive number becomes -1, which lies outside the image range.
  if (n > count - 1) return {count - 1, true};
  return {n, false};
}

}  // namespace ombrelia::app
