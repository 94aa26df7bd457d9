// The list of package files and their passwords, kept in "Pak.txt" in the
// program's folder so that known packages open without a prompt. The game's
// launcher configuration tool reads and writes the same file, so it keeps
// its format: one entry per line, "file name|password", CR LF line ends,
// 8-bit text in the legacy code page; a line with a file name alone stands
// for the default password.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ombrelia {

inline constexpr const char* kPakListFileName = "Pak.txt";

struct TPakPassword {
  std::string sFileName;  // as written in the list: a full path, a relative path or a bare name
  std::string sPassWord;
};

class TPakPasswordList {
public:
  // appDir: the program's folder; defaultPassword stands in for empty
  // passwords; codePage: the legacy code page of the file.
  TPakPasswordList(std::filesystem::path appDir, std::string defaultPassword = "torvelink",
                   std::string codePage = "GBK");

  // Empties the list and fills it from fileName, or from "Pak.txt" in the
  // program's folder when fileName is empty. A missing file gives the default
  // list (the launcher's own package). A file that exists but cannot be read
  // raises EFileError; the list is then empty.
  void LoadPakPasswords(const std::string& fileName = "");
  // Writes the list to "Pak.txt" in the program's folder (or to path when
  // given). A failure leaves the list in memory and returns false.
  bool SavePakPasswords(const std::filesystem::path& path = {}) const;
  // The password listed for a package file, or "": first an entry with the
  // same whole name (ignoring case), then one with the same file name in any
  // folder.
  std::string GetPakPassword(const std::string& fileName) const;

  std::vector<TPakPassword>& Entries() { return m_Entries; }
  const std::vector<TPakPassword>& Entries() const { return m_Entries; }
  std::filesystem::path DefaultFile() const { return m_AppDir / kPakListFileName; }

  // The text of one line as the list reads it, and the file's bytes as it
  // writes them (exposed for the launcher-compatible format's tests).
  static bool ParseLine(std::string line, const std::string& defaultPassword, TPakPassword& entry);
  std::string Serialize() const;

private:
  std::filesystem::path m_AppDir;
  std::string m_sDefaultPassword;
  std::string m_sCodePage;
  std::vector<TPakPassword> m_Entries;
};

}  // namespace ombrelia
