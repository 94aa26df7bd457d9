// Pieces shared by the commands that move images in and out of libraries:
// image ranges and offsets on the command line, opening a library for
// editing, progress on the terminal and turning a failed transfer into an
// error.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cli/CliCommon.h"
#include "cli/LibraryAccess.h"
#include "cli/Progress.h"
#include "transfers/Transfer.h"

namespace ombrelia::cli {

// "12", "12-40" or "12-" (to the last image). last is -1 for an open end.
struct ImageRange {
  int32_t first = 0;
  int32_t last = -1;
  bool openEnd = false;
};
// Raises UsageError naming the option for anything else.
ImageRange ParseRange(const std::string& text, const std::string& what);
// The range within a library of count images: an open end becomes the last
// image. Raises CommandError naming the file when the range is not in it.
ImageRange ResolveRange(const ImageRange& range, int32_t count, const std::string& file);

// A non-negative decimal number; UsageError otherwise.
int32_t ParseNumber(const std::string& text, const std::string& what);
// "X,Y" with two decimal integers within the 16-bit range the formats store.
TPoint ParseOffset(const std::string& text, const std::string& what);

// Opens a library for editing (the password like OpenForReading); raises
// CommandError when its format or its files do not allow edits.
std::unique_ptr<TGameImages> OpenForEditing(const std::string& file, const PackageOptions& options);

// Raises InterruptedError for a command cancelled by Ctrl+C, and
// CommandError with the result's error (or fallback) unless it is ok.
void ThrowUnlessOk(const TTransferResult& result, const std::string& fallback);

}  // namespace ombrelia::cli
