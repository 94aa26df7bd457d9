#include "core/StringUtil.h"

#include <cctype>
#include <charconv>
#include <system_error>

#include "core/platform/Files.h"

namespace ombrelia {
namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

}  // namespace

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && PrefixEqualsIgnoreCase(a, b, a.size());
}

bool PrefixEqualsIgnoreCase(std::string_view a, std::string_view b, size_t n) {
  if (a.size() < n || b.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

std::string ExtractFileExt(const std::string& fileName) {
  const std::string name = std::filesystem::path(fileName).filename().string();
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string NameStem(const std::filesystem::path& fileName) {
  const std::string name = fileName.filename().string();
  const std::string ext = ExtractFileExt(name);
  if (ext.empty()) return name;
  for (size_t i = 0; i + ext.size() <= name.size(); ++i) {
    if (PrefixEqualsIgnoreCase(std::string_view(name).substr(i), ext, ext.size())) return name.substr(0, i);
  }
  return name;
}

std::string TrimControls(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  return text.substr(b, e - b);
}

int32_t StrToIntDef(std::string_view text, int32_t defaultValue) {
  if (text.empty()) return defaultValue;
  const char first = text.front();
  if (!std::isdigit(static_cast<unsigned char>(first)) && first != '+' && first != '-') return defaultValue;
  std::string_view digits = text;
  bool negative = false;
  if (first == '+' || first == '-') {
    negative = first == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return defaultValue;
  uint64_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || end != digits.data() + digits.size()) return defaultValue;
  if (negative) value = ~value + 1;
  return int32_t(uint32_t(value));
}

std::optional<std::filesystem::path> FindFileIgnoringCase(const std::filesystem::path& path) {
  // Where names keep their case, a file under the exact name is the one:
  // no listing of a folder of a hundred thousand files for it. Elsewhere
  // (Windows) a file is there under any spelling, and the spelling is taken
  // from the folder's listing, the one on disk being the one that counts.
  std::error_code ec;
  if (platform::NamesKeepTheirCase() && std::filesystem::is_regular_file(path, ec)) return path;
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  const std::string wanted = path.filename().string();
  std::optional<std::filesystem::path> found;
  for (const auto& file : platform::FilesIn(folder)) {
    const std::string name = file.filename().string();
    if (name == wanted) return path;
    if (SameText(name, wanted)) {
      // Several spellings: take the first in name order, so the choice does
      // not depend on the order of the folder listing.
      if (!found || file.filename() < found->filename()) found = path.parent_path() / name;
    }
  }
  return found;
}

std::filesystem::path CompanionFile(const std::filesystem::path& dataFile, const std::string& extension) {
  const std::filesystem::path wanted = dataFile.parent_path() / (NameStem(dataFile) + extension);
  if (auto found = FindFileIgnoringCase(wanted)) return *found;
  return wanted;
}

}  // namespace ombrelia
