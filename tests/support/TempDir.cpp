/*
 * Makes and removes the test's temporary folder, and probes what the file system under a folder
 * supports. Each probe writes a small file, looks at what became of it and removes it again.
 */
#include "support/TempDir.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <stdexcept>

namespace ombrelia::test {

TempDir::TempDir() {
  // A fresh name, made by this process alone: create_directory tells whether
  // the folder is new.
  std::random_device random;
  // Up to 100 random names are tried; if every one already exists, the constructor throws.
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, "ombrelia-test-%08x", unsigned(random()));
    const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
    if (std::filesystem::create_directory(path)) {
      m_Path = path;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code form keeps the destructor from throwing; a folder that cannot be removed is
  // left behind.
  std::filesystem::remove_all(m_Path, ec);
}

bool NamesDifferInCase(const std::filesystem::path& folder) {
  const std::filesystem::path probe = folder / "ombrelia-case-probe";
  { std::ofstream(probe).put('x'); }
  // If the upper-case name finds the file, the file system folded the case.
  const bool differ = !std::filesystem::exists(folder / "OMBRELIA-CASE-PROBE");
  std::filesystem::remove(probe);
  return differ;
}

bool PermissionBitsKept(const std::filesystem::path& folder) {
  const std::filesystem::path probe = folder / "ombrelia-permission-probe";
  { std::ofstream(probe).put('x'); }
  std::filesystem::permissions(probe, std::filesystem::perms(0640));
  // Only the permission bits, masked, are compared with the 0640 that was set.
  const bool kept = (std::filesystem::status(probe).permissions() & std::filesystem::perms::mask) ==
                    std::filesystem::perms(0640);
  std::filesystem::remove(probe);
  return kept;
}

bool MakeSymlink(const std::filesystem::path& target, const std::filesystem::path& link) {
  std::error_code ec;
  std::filesystem::create_symlink(target, link, ec);
  // Any error from create_symlink is turned into false instead of being thrown.
  return !ec;
}

}  // namespace ombrelia::test
