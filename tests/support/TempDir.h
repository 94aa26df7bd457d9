// A fresh folder under the system's temporary folder, removed with its
// content when the test ends.
#pragma once

#include <filesystem>
#include <string>

namespace ombrelia::test {

class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return m_Path; }
  std::string File(const std::string& name) const { return (m_Path / name).string(); }

private:
  std::filesystem::path m_Path;
};

// Whether the file system of folder tells apart names that differ in case
// only (Windows' does not: "a.WIX" is then the file "a.wix" on disk).
bool NamesDifferInCase(const std::filesystem::path& folder);

// Whether files in folder keep the permission bits they are given (Windows
// keeps only whether a file is read-only).
bool PermissionBitsKept(const std::filesystem::path& folder);

// Makes a symbolic link; false where the system refuses (Windows without the
// right to make links, Wine).
bool MakeSymlink(const std::filesystem::path& target, const std::filesystem::path& link);

}  // namespace ombrelia::test
