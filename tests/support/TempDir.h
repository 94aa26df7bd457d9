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

}  // namespace ombrelia::test
