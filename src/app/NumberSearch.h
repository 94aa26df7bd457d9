// The number field at the right end of the toolbar: the image number typed
// there, as the search reads it.
#pragma once

#include <QString>
#include <cstdint>

namespace ombrelia::app {

struct TNumberSearch {
  int32_t index;    // the image to show; outside 0 .. count - 1 when none
  bool clamped;     // the number was above the last image and was lowered
};

// text as a number (a text that is not a whole decimal integer, first
// character a digit, "+" or "-", counts as 0), lowered to the last image
// number count - 1 when above it.
TNumberSearch ReadImageNumber(const QString& text, int32_t count);

}  // namespace ombrelia::app
