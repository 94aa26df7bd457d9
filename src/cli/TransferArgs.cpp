/*
 * Turns argument text into image ranges, numbers and drawing offsets, and turns failed transfer
 * results into exceptions. Text that cannot be read raises UsageError. ResolveRange raises
 * CommandError instead, because it checks a range against a library that is already open. Commands
 * parse a range first and resolve it once the image count is known.
 */
#include "cli/TransferArgs.h"

#include <charconv>
#include <limits>

namespace ombrelia::cli {
namespace {

bool ToInt(std::string_view text, int64_t& value) {
  if (text.empty()) return false;
  // The whole text must be consumed: for "12a" from_chars stops before 'a' and the check fails.
  // Values beyond int64 give an error code instead of a number.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

bool IsDigits(std::string_view text) {
  // Digits only, with no sign or blank, so ranges and plain numbers can never be negative.
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

ImageRange ParseRange(const std::string& text, const std::string& what) {
  // "3" is one image, "3-7" a closed range and "3-" open to the end. "-5" leaves first empty and
  // "3-7-9" leaves "7-9" as the last part, and both are refused.
  const size_t dash = text.find('-');
  const std::string_view first = std::string_view(text).substr(0, dash);
  const std::string_view last = dash == std::string::npos ? std::string_view() : std::string_view(text).substr(dash + 1);
  int64_t a = 0, b = 0;
  // The int32 limit is checked on the int64 value before the narrowing casts below.
  const bool ok = IsDigits(first) && ToInt(first, a) && a <= std::numeric_limits<int32_t>::max() &&
                  (dash == std::string::npos || last.empty() ||
                   (IsDigits(last) && ToInt(last, b) && b <= std::numeric_limits<int32_t>::max()));
  if (!ok) throw UsageError(what + " must be a number, FIRST-LAST or FIRST- (not \"" + text + "\")");
  ImageRange range;
  range.first = int32_t(a);
  if (dash == std::string::npos) {
    range.last = range.first;
  } else if (last.empty()) {
    // last is not set here; ResolveRange sets it once the image count is known.
    range.openEnd = true;
  } else {
    range.last = int32_t(b);
    if (range.last < range.first) throw UsageError(what + " \"" + text + "\" ends before it starts");
  }
  return range;
}

ImageRange ResolveRange(const ImageRange& range, int32_t count, const std::string& file) {
  ImageRange r = range;
  // An open end becomes the last index: "4-" on 10 images gives 4-9. With no images this gives -1,
  // but the count check below fires first.
  if (r.openEnd) r.last = count - 1;
  r.openEnd = false;
  if (count <= 0) throw CommandError(file + ": the library has no images");
  if (r.first >= count || r.last >= count || r.last < r.first)
    throw CommandError(file + ": images " + std::to_string(range.first) + "-" +
                       (range.openEnd ? std::string() : std::to_string(range.last)) +
                       " are not in the library (it has " + std::to_string(count) + " images)");
  return r;
}

int32_t ParseNumber(const std::string& text, const std::string& what) {
  int64_t value = 0;
  if (!IsDigits(text) || !ToInt(text, value) || value > std::numeric_limits<int32_t>::max())
    throw UsageError(what + " must be a number (not \"" + text + "\")");
  return int32_t(value);
}

TPoint ParseOffset(const std::string& text, const std::string& what) {
  const size_t comma = text.find(',');
  int64_t x = 0, y = 0;
  const bool ok = comma != std::string::npos && ToInt(std::string_view(text).substr(0, comma), x) &&
                  ToInt(std::string_view(text).substr(comma + 1), y);
  // Unlike ranges, offsets may carry a minus sign, so "-5,12" passes. Each part must fit 16 signed
  // bits. Text without a comma is refused.
  const auto fits = [](int64_t v) { return v >= -32768 && v <= 32767; };
  if (!ok || !fits(x) || !fits(y))
    throw UsageError(what + " must be X,Y with X and Y from -32768 to 32767 (not \"" + text + "\")");
  return {int32_t(x), int32_t(y)};
}

// Refuses a library that opens but cannot be written, before any change is attempted.
std::unique_ptr<TGameImages> OpenForEditing(const std::string& file, const PackageOptions& options) {
  auto library = OpenForReading(file, options);
  if (!library->IsWritable()) throw CommandError(NotWritableError(*library));
  return library;
}

void ThrowUnlessOk(const TTransferResult& result, const std::string& fallback) {
  // A cancel is checked first, so an interrupted transfer raises InterruptedError rather than
  // CommandError. An empty error text is replaced by the caller's fallback.
  ThrowIfInterrupted(result);
  if (!result.ok) throw CommandError(result.error.empty() ? fallback : result.error);
}

}  // namespace ombrelia::cli
