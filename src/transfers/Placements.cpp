/*
 * Builds the names of exported pictures and their offset files, and reads and writes offset files.
 * An offset file lives in a Placements folder beside its picture and holds X and Y on two lines. A
 * single offset typed for all pictures is parsed from "X,Y" text.
 */
#include "transfers/Placements.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "core/FileStream.h"
#include "core/StringUtil.h"
#include "transfers/ExportPicture.h"

namespace ombrelia {
namespace {

// Two short lines; a longer file is read only this far.
constexpr size_t kMaxOffsetFileBytes = 64 * 1024;

std::string_view TrimBlanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string ImageNumberText(int32_t index) {
  char text[16];
  // The precision pads to five digits: 12 gives "00012" and -3 gives "-00003"; 16 bytes hold any
  // int32_t.
  std::snprintf(text, sizeof text, "%.5d", index);
  return text;
}

const char* PictureExtension(TImageFormat format) {
  switch (format) {
    case ifPNG: return ".PNG";
    case ifTGA: return ".TGA";
    default: return ".BMP";
  }
}

std::filesystem::path ExportPictureName(const std::filesystem::path& folder, int32_t index, TImageFormat format) {
  return folder / (ImageNumberText(index) + PictureExtension(format));
}

std::filesystem::path ExportOffsetName(const std::filesystem::path& folder, int32_t index) {
  return folder / kPlacementsFolder / (ImageNumberText(index) + ".txt");
}

std::filesystem::path OffsetFileName(const std::filesystem::path& picture) {
  return picture.parent_path() / kPlacementsFolder / (NameStem(picture) + ".txt");
}

TPoint ReadOffsetFile(const std::filesystem::path& path) {
  std::string text;
  try {
    TFileStream file(path, TOpenMode::Read);
    // The text is sized to the cap, then shrunk to the bytes actually read.
    text.resize(kMaxOffsetFileBytes);
    text.resize(file.ReadAt(0, text.data(), text.size()));
  } catch (const EFileError&) {
    // A file that cannot be opened or read gives (0, 0).
    return {};
  }
  // Lines end at CR LF, LF or CR.
  std::string_view rest = text;
  std::string_view lines[2];
  for (std::string_view& line : lines) {
    if (rest.empty()) break;
    const size_t end = rest.find_first_of("\r\n");
    line = rest.substr(0, end);
    if (end == std::string_view::npos) {
      rest = {};
    } else {
      // CR LF counts as one line end, so "12\r\n-4" gives lines "12" and "-4", not an empty second
      // line.
      rest.remove_prefix(end + (rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n' ? 2 : 1));
    }
  }
  // Lines never found stay empty and give 0.
  return {StrToIntDef(lines[0]), StrToIntDef(lines[1])};
}

void WriteOffsetFile(const std::filesystem::path& path, TPoint offset) {
  char text[32];
  const int n = std::snprintf(text, sizeof text, "%d\r\n%d\r\n", offset.X, offset.Y);
  // n counts the text without its terminating NUL, so the file holds exactly the two lines.
  WriteWholeFile(path, reinterpret_cast<const uint8_t*>(text), size_t(n));
}

TPoint ParseSameOffset(const std::string& text) {
  std::string_view rest = TrimBlanks(text);
  std::vector<std::string_view> fields;
  // Only two fields are ever needed, so any text after the second is ignored.
  while (!rest.empty() && fields.size() < 2) {
    const size_t comma = rest.find(',');
    const std::string_view field = rest.substr(0, comma);
    // Skipping empty fields is why ",5" gives X = 5 rather than Y = 5.
    if (!field.empty()) fields.push_back(field);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return {fields.size() > 0 ? StrToIntDef(fields[0]) : 0, fields.size() > 1 ? StrToIntDef(fields[1]) : 0};
}

}  // namespace ombrelia
