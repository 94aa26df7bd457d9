// Trimming images to their visible content: one image, or every image of a
// library. Each format's AutoChange cuts the empty border and moves the
// offset so that the visible pixels stay where they were drawn.
#pragma once

#include <cstdint>

#include "core/GameImages.h"
#include "transfers/Transfer.h"

namespace ombrelia {

// Trims image index and writes the library when it changed. "优化成功 ！！！"
// when it changed, else "优化失败 ！！！"; shown is index. skipped is 1 when
// the image was left as it was (nothing to trim, or the format does not trim).
TTransferResult TrimImage(TGameImages& library, int32_t index);

// Trims every image and writes the library once when any changed. done
// counts the images changed, skipped those left as they were:
// "优化成功(done)！！！", or "优化失败 ！！！" when none changed. shown is the
// number of images gone through. A cancel writes nothing; images already
// trimmed are then only trimmed in memory (unsaved).
TTransferResult TrimAllImages(TGameImages& library, IProgress* progress = nullptr);

// "优化成功(7)！！！".
std::string TrimAllMessage(int32_t done);

}  // namespace ombrelia
