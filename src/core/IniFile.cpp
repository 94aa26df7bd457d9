/*
 * Parses INI text into one flat map whose keys are the section and key, each trimmed with
 * TrimControls and lowercased, joined by a newline. Value and ReadString rebuild the key the same
 * way, so lookups ignore ASCII case. Load reads the whole file and hands the text to Parse.
 */
#include "core/IniFile.h"

#include <fstream>
#include <sstream>

#include "core/StringUtil.h"

namespace ombrelia {
namespace {

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

}  // namespace

std::string TIniFile::Key(const std::string& section, const std::string& key) {
  // For example, section "Main" and key "Size" give "main\nsize". A parsed name can never contain
  // the newline, because getline splits on it.
  return Lower(TrimControls(section)) + '\n' + Lower(TrimControls(key));
}

TIniFile TIniFile::Load(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str());
}

TIniFile TIniFile::Parse(const std::string& text) {
  TIniFile ini;
  std::string section;
  // Three fixed leading bytes, when present, are dropped before the text is split into lines.
  std::istringstream lines(text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? text.substr(3) : text);
  for (std::string line; std::getline(lines, line);) {
    line = TrimControls(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      // The section name is stored untrimmed here; Key trims it on every store and lookup.
      section = line.substr(1, line.size() - 2);
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    // Only the first '=' splits, so "a=b=c" stores "b=c" under key a. A repeated key keeps its
    // last value, and lines before any header go to the empty section.
    ini.m_Values[Key(section, line.substr(0, eq))] = TrimControls(line.substr(eq + 1));
  }
  return ini;
}

std::optional<std::string> TIniFile::Value(const std::string& section, const std::string& key) const {
  const auto it = m_Values.find(Key(section, key));
  if (it == m_Values.end()) return std::nullopt;
  return it->second;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& fallback) const {
  return Value(section, key).value_or(fallback);
}

}  // namespace ombrelia
