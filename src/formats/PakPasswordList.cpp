#include "formats/PakPasswordList.h"

#include "core/CodePage.h"
#include "core/FileStream.h"
#include "core/StringUtil.h"

namespace ombrelia {
namespace {

// The file-name part of a listed name: the launcher writes Windows paths, so
// both kinds of separator end a folder.
std::string NamePart(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file's text as UTF-8: a byte-order mark decides; without one, text that
// is valid UTF-8 is taken as such, anything else is the legacy code page.
std::string DecodeListText(const std::string& bytes, const std::string& codePage) {
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return bytes.substr(3);
  if (bytes.compare(0, 2, "\xFF\xFE") == 0) return ConvertText(bytes.substr(2), "UTF-16LE", "UTF-8").value_or("");
  if (bytes.compare(0, 2, "\xFE\xFF") == 0) return ConvertText(bytes.substr(2), "UTF-16BE", "UTF-8").value_or("");
  if (IsValidUtf8(bytes)) return bytes;
  if (auto text = ConvertText(bytes, codePage, "UTF-8")) return *text;
  return bytes;
}

}  // namespace

TPakPasswordList::TPakPasswordList(std::filesystem::path appDir, std::string defaultPassword, std::string codePage)
    : m_AppDir(std::move(appDir)), m_sDefaultPassword(std::move(defaultPassword)), m_sCodePage(std::move(codePage)) {}

bool TPakPasswordList::ParseLine(std::string line, const std::string& defaultPassword, TPakPassword& entry) {
  line = TrimControls(line);
  if (line.empty() || line[0] == '1') return false;
  entry = TPakPassword{};
  if (line.find('|') == std::string::npos) {
    entry.sFileName = line;
  } else {
    // Fields split at "|", empty fields dropped: a run of separators counts
    // as one and separators at the start are skipped.
    std::vector<std::string> fields;
    size_t start = 0;
    while (start <= line.size()) {
      const size_t bar = line.find('|', start);
      const std::string field = line.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
      if (!field.empty()) fields.push_back(field);
      if (bar == std::string::npos) break;
      start = bar + 1;
    }
    if (!fields.empty()) entry.sFileName = fields[0];
    if (fields.size() > 1) entry.sPassWord = fields[1];
  }
  if (entry.sPassWord.empty()) entry.sPassWord = defaultPassword;
  return !entry.sFileName.empty();
}

void TPakPasswordList::LoadPakPasswords(const std::string& fileName) {
  m_Entries.clear();
  const std::filesystem::path path = fileName.empty() ? DefaultFile() : std::filesystem::path(fileName);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    // The launcher's own package, below the program's folder.
    m_Entries.push_back({(m_AppDir / "Data" / "ZudorUI.Pak").string(), m_sDefaultPassword});
    return;
  }
  const std::vector<uint8_t> bytes = ReadWholeFile(path);
  const std::string text = DecodeListText(std::string(bytes.begin(), bytes.end()), m_sCodePage);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    TPakPassword entry;
    if (ParseLine(text.substr(start, end - start), m_sDefaultPassword, entry)) m_Entries.push_back(entry);
    start = end + 1;
  }
}

std::string TPakPasswordList::Serialize() const {
  std::string text;
  for (const TPakPassword& e : m_Entries) text += e.sFileName + "|" + e.sPassWord + "\r\n";
  // The launcher's tool reads the legacy code page; a name or password that
  // code page cannot hold is kept by writing UTF-8 with a byte-order mark.
  if (auto legacy = ConvertText(text, "UTF-8", m_sCodePage)) return *legacy;
  return "\xEF\xBB\xBF" + text;
}

bool TPakPasswordList::SavePakPasswords(const std::filesystem::path& path) const {
  try {
    const std::filesystem::path target = path.empty() ? DefaultFile() : path;
    const std::string bytes = Serialize();
    TReplacementFile file(target);
    file.Stream().WriteAt(0, bytes.data(), bytes.size());
    file.Commit();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::string TPakPasswordList::GetPakPassword(const std::string& fileName) const {
  for (const TPakPassword& e : m_Entries)
    if (SameText(e.sFileName, fileName)) return e.sPassWord;
  const std::string name = NamePart(fileName);
  for (const TPakPassword& e : m_Entries)
    if (SameText(NamePart(e.sFileName), name)) return e.sPassWord;
  return {};
}

}  // namespace ombrelia
