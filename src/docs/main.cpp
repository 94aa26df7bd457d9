// Writes the manual pages and the shell completion scripts from the help
// texts of the two programs, at build time:
//   ombrelia_docs OUTPUT_FOLDER VERSION
// makes ombrelia.1, ombrelia-cli.1, ombrelia-cli.bash and _ombrelia-cli there.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "docs/Completion.h"
#include "docs/ManualPages.h"

namespace {

bool WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (out) return true;
  std::fprintf(stderr, "ombrelia_docs: cannot write %s\n", path.string().c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: ombrelia_docs OUTPUT_FOLDER VERSION\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const std::string version = argv[2];
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  using namespace ombrelia::docs;
  const bool ok = WriteFile(folder / "ombrelia.1", EditorManualPage(version)) &&
                  WriteFile(folder / "ombrelia-cli.1", CliManualPage(version)) &&
                  WriteFile(folder / "ombrelia-cli.bash", BashCompletion()) &&
                  WriteFile(folder / "_ombrelia-cli", ZshCompletion());
  return ok ? 0 : 1;
}
