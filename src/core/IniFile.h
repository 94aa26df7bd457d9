// A small reader of INI-style settings files: "[Section]" lines, "Key=Value"
// lines, and comments starting with ";" or "#". Keys and sections compare
// without ASCII case; surrounding blanks are dropped.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace ombrelia {

class TIniFile {
public:
  TIniFile() = default;
  // Parses the file; a missing or unreadable file gives no values.
  static TIniFile Load(const std::filesystem::path& path);
  static TIniFile Parse(const std::string& text);

  std::optional<std::string> Value(const std::string& section, const std::string& key) const;
  std::string ReadString(const std::string& section, const std::string& key, const std::string& fallback) const;

private:
  static std::string Key(const std::string& section, const std::string& key);
  std::map<std::string, std::string> m_Values;
};

}  // namespace ombrelia
