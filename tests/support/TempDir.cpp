#include "support/TempDir.h"

#include <cstdio>
#include <random>
#include <stdexcept>

namespace ombrelia::test {

TempDir::TempDir() {
  // A fresh name, made by this process alone: create_directory tells whether
  // the folder is new.
  std::random_device random;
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
  std::filesystem::remove_all(m_Path, ec);
}

}  // namespace ombrelia::test
