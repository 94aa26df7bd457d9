// The last edit of the open library, as much of it as "撤销" needs to take it
// back: the files the edit replaced (kept under a second name beside the
// library, core/KeptFiles.h), or for an offset, which is written into the
// library in place, the offset the image had before. One step: a new edit,
// closing the library or ending the program lets it go, and its kept files
// with it.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

#include "core/GameImages.h"
#include "core/KeptFiles.h"

namespace ombrelia::app {

struct TLastEdit {
  QString name;     // the toolbar's caption of the edit: "删除", "批量导入" ...
  QString library;  // the library's file name as the window opened it
  std::unique_ptr<TKeptEdit> files;  // the replaced files, or none for an offset
  struct TOldOffset {
    int32_t index = 0;
    TPoint offset;
  };
  std::optional<TOldOffset> offset;  // the offset an offset edit replaced
};

}  // namespace ombrelia::app
