/*
 * Places pictures on shelves in one pass over them, sorted tallest first. The pass tracks the pen
 * position and the current shelf's height. Pictures of size 0 are skipped and keep their (0, 0)
 * place.
 */
#include "core/SheetPacking.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace ombrelia {

TSheetLayout PackShelves(std::span<const TSheetSize> sizes, int32_t padding, int32_t maxWidth) {
  TSheetLayout layout;
  layout.places.assign(sizes.size(), {0, 0});
  const int64_t pad = std::max(0, padding);
  std::vector<size_t> order;
  int64_t area = 0, widest = 0;
  for (size_t i = 0; i < sizes.size(); ++i) {
    if (sizes[i].width <= 0 || sizes[i].height <= 0) continue;
    order.push_back(i);
    // Padding is counted into each picture's area, so the near-square width leaves room for the
    // gaps.
    area += (int64_t(sizes[i].width) + pad) * (int64_t(sizes[i].height) + pad);
    widest = std::max<int64_t>(widest, sizes[i].width);
  }
  if (order.empty()) {
    layout.width = layout.height = 1;
    return layout;
  }
  // Tallest first keeps the shelves' wasted space small; equal heights keep
  // their order, so frames of one size lie in image order.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return sizes[a].height > sizes[b].height; });
  // Never narrower than the widest picture. With maxWidth 0, a padded area of 10000 gives a limit
  // of 100.
  const int64_t limit =
      std::max(widest, maxWidth > 0 ? int64_t(maxWidth) : int64_t(std::ceil(std::sqrt(double(area)))));

  int64_t x = 0, y = 0, shelfHeight = 0;
  for (size_t i : order) {
    const int64_t w = sizes[i].width, h = sizes[i].height;
    // A picture that starts a shelf (x is 0) is always placed there, even when it is wider than
    // the limit, so it sits on a shelf of its own.
    if (x > 0 && x + pad + w > limit) {
      y += shelfHeight + pad;
      x = 0;
      shelfHeight = 0;
    }
    if (x > 0) x += pad;
    layout.places[i] = {x, y};
    x += w;
    shelfHeight = std::max(shelfHeight, h);
    layout.width = std::max(layout.width, x);
  }
  layout.height = y + shelfHeight;
  return layout;
}

}  // namespace ombrelia
