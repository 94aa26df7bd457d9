/*
 * Checks whether names and passwords survive a round trip through the password list, edits its
 * entries, and finds the entry for a package. Entries are set and removed by exact name. Finding
 * an entry matches only the file-name part, without regard to case, because listed names may be
 * full Windows paths.
 */
#include "transfers/PasswordListRules.h"

#include <algorithm>

#include "core/CodePage.h"
#include "core/StringUtil.h"

namespace ombrelia {
namespace {

// Cast to unsigned so UTF-8 bytes of 0x80 and above are not taken for control characters.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20; }

// The file-name part of a listed name.
std::string NamePart(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool FitsPasswordListPassword(const std::string& password) {
  if (password.find('|') != std::string::npos) return false;
  if (std::any_of(password.begin(), password.end(), IsControl)) return false;
  // Blanks inside the text are allowed; only a blank at either end would be trimmed away when
  // read.
  return password.empty() || (password.front() != ' ' && password.back() != ' ');
}

bool FitsPasswordListName(const std::string& name) {
  // A name must also be non-empty and must not start with 1, since such lines are skipped when
  // read.
  return !name.empty() && name[0] != '1' && FitsPasswordListPassword(name);
}

bool SetPasswordListEntry(TPakPasswordList& list, const std::string& name, const std::string& password,
                          const std::string& defaultPassword) {
  auto& entries = list.Entries();
  const std::string stored = password.empty() ? defaultPassword : password;
  const auto it =
      std::find_if(entries.begin(), entries.end(), [&](const TPakPassword& e) { return e.sFileName == name; });
  if (it != entries.end()) {
    it->sPassWord = stored;
    return true;
  }
  // No exact, case-sensitive match, so a name differing only in case adds a second entry.
  entries.push_back({name, stored});
  return false;
}

size_t RemovePasswordListEntries(TPakPasswordList& list, const std::string& name) {
  return std::erase_if(list.Entries(), [&](const TPakPassword& e) { return e.sFileName == name; });
}

int FindPasswordListEntry(const TPakPasswordList& list, const std::string& packageFile) {
  // E.g. "D:\Game\Data\Ui.pak" and "ui.PAK" both reduce to a matching name part.
  const std::string name = NamePart(packageFile);
  const auto& entries = list.Entries();
  for (size_t i = 0; i < entries.size(); ++i)
    if (SameText(NamePart(entries[i].sFileName), name)) return int(i);
  return -1;
}

bool IsOutsideCodePage(const std::string& password, const std::string& codePage) {
  const bool ascii = std::all_of(password.begin(), password.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  // Pure ASCII fits every legacy code page, so no conversion is tried; otherwise the password is
  // outside when conversion from UTF-8 fails.
  return !ascii && !ConvertText(password, "UTF-8", codePage);
}

}  // namespace ombrelia
