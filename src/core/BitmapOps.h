// Operations on bitmaps shared by the library formats: finding the empty
// borders of a picture (trimming), cutting out a rectangle, and joining a
// colour bitmap with an alpha bitmap into one graphic.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "core/Dib.h"

namespace ombrelia {

// How much a trim removes on each side.
struct TTrimMargins {
  int top = 0, left = 0, bottom = 0, right = 0;
  bool None() const { return top == 0 && left == 0 && bottom == 0 && right == 0; }
};

// The margins of the empty border around the visible pixels of a width x
// height picture; visible(x, y) tells whether a pixel counts, y from the top.
// One empty row or column stays on every side of the content, so the offset
// moves by exactly what goes at the top and the left and no visible pixel is
// ever removed. A picture without any visible pixel gets no margins.
TTrimMargins FindTrimMargins(int width, int height, const std::function<bool(int, int)>& visible);

// A picture cut to its visible part, and the offset that keeps it in place.
struct TTrimmedPicture {
  TDIB color;
  std::unique_ptr<TDIB> alpha;  // cut as the colour when the picture has one
  int32_t x = 0, y = 0;
};

// Trims a picture at offset (x, y): the visible pixels are those the alpha
// bitmap (8 bits, same size) shows, or without one those whose raw value is
// not 0; FindTrimMargins decides what goes. The offset moves by what went at
// the top and the left, in 16-bit arithmetic as image headers store it.
// Nothing when there is no border to take.
std::optional<TTrimmedPicture> TrimPicture(const TDIB& color, const TDIB* alpha, int32_t x, int32_t y);

// The rectangle of width x height pixels whose top-left corner is (left, top),
// as a new bitmap of the same depth (8 bits with the default palette).
TDIB CropBitmap(const TDIB& source, int left, int top, int width, int height);

// An 8-bit bitmap of the alpha values of a graphic: its alpha plane, or
// nullptr when it has none.
std::unique_ptr<TDIB> AlphaBitmapOf(const TDIB& graphic);

// The graphic handed out for an image: the colour bitmap itself, or, when an
// alpha bitmap (8 bits, same size) is given, a graphic with that alpha plane.
std::unique_ptr<TDIB> CombineAlpha(std::unique_ptr<TDIB> color, const TDIB* alpha);

}  // namespace ombrelia
