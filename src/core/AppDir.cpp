#include "core/AppDir.h"

#include <cstdlib>
#include <system_error>

#include <unistd.h>

namespace ombrelia {

std::filesystem::path ExecutableFolder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::filesystem::current_path(ec);
  return exe.parent_path();
}

std::filesystem::path ProgramFolder() {
  if (const char* chosen = std::getenv(kProgramFolderVariable); chosen && *chosen) {
    std::error_code ec;
    std::filesystem::create_directories(chosen, ec);
    const std::filesystem::path folder = std::filesystem::absolute(chosen, ec);
    return ec ? std::filesystem::path(chosen) : folder;
  }
  const std::filesystem::path exeFolder = ExecutableFolder();
  if (!exeFolder.empty() && ::access(exeFolder.c_str(), W_OK) == 0) return exeFolder;
  std::filesystem::path config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    config = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    config = std::filesystem::path(home) / ".config";
  } else {
    config = std::filesystem::temp_directory_path();
  }
  const std::filesystem::path folder = config / "Ombrelia";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return folder;
}

}  // namespace ombrelia
