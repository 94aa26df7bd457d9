// Runs ombrelia-thumbnailer, as a file manager would, on every input of the
// library targets' corpora, made into the files the target reads (a WIL or
// WZL library with its index, a WIS file, a package whose password is in the
// password list). Every run must end by itself with exit code 0 (a
// thumbnail) or 1 (none); a crash, a sanitizer report, or a run stopped by
// the thumbnailer's own limits on time and memory is a finding.
//
// Usage: thumbnail_inputs THUMBNAILER TARGET FOLDER...   (TARGET: wil wis wzl pak)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"

extern char** environ;

using namespace ombrelia;
namespace fs = std::filesystem;

namespace {

// The files of one input in folder; returns the library file.
fs::path WriteLibrary(const std::string& target, const fuzz::Bytes& input, const fs::path& folder) {
  if (target == "wis") {
    fuzz::WriteBytes(folder / "input.wis", input);
    return folder / "input.wis";
  }
  if (target == "pak") {
    fuzz::WriteBytes(folder / "input.Pak", fuzz::PackageFromInput(input));
    return folder / "input.Pak";
  }
  const auto [data, index] = fuzz::SplitInput(input.data(), input.size());
  const bool wil = target == "wil";
  fuzz::WriteBytes(folder / (wil ? "input.wil" : "input.wzl"), data);
  fuzz::WriteBytes(folder / (wil ? "input.WIX" : "input.wzx"), index);
  return folder / (wil ? "input.wil" : "input.wzl");
}

// The exit code of the thumbnailer, or -1 when a signal ended it.
int RunThumbnailer(const std::string& thumbnailer, const fs::path& library, const fs::path& output) {
  const std::string size = "128", in = library.string(), out = output.string();
  std::vector<char*> args = {const_cast<char*>(thumbnailer.c_str()), const_cast<char*>("-s"),
                             const_cast<char*>(size.c_str()), const_cast<char*>(in.c_str()),
                             const_cast<char*>(out.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int error = posix_spawn(&pid, thumbnailer.c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return -2;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -2;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: thumbnail_inputs THUMBNAILER wil|wis|wzl|pak FOLDER...\n");
    return 2;
  }
  const std::string thumbnailer = argv[1], target = argv[2];
  std::vector<fs::path> inputs;
  for (int i = 3; i < argc; ++i) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(argv[i], ec))
      if (entry.is_regular_file()) inputs.push_back(entry.path());
  }
  std::sort(inputs.begin(), inputs.end());

  // The program's folder of the runs: the password list names the packages'
  // password, which the thumbnailer never asks for.
  const fs::path home = fuzz::FreshFolder() / "home";
  fs::create_directories(home);
  std::ofstream(home / "Pak.txt") << "input.Pak|" << fuzz::kPassword << "\r\n";
  setenv("OMBRELIA_HOME", home.c_str(), 1);

  int thumbnails = 0, failures = 0;
  for (const fs::path& input : inputs) {
    const fs::path folder = home.parent_path() / "input";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path library = WriteLibrary(target, fuzz::ReadBytes(input), folder);
    const int code = RunThumbnailer(thumbnailer, library, folder / "thumbnail.png");
    if (code == 0) ++thumbnails;
    if (code != 0 && code != 1) {
      ++failures;
      std::fprintf(stderr, "thumbnail_inputs: %s: %s\n", input.c_str(),
                   code == -1 ? "the thumbnailer was ended by a signal" : "unexpected exit code");
    }
  }
  std::printf("thumbnailer on %s: %zu inputs, %d thumbnails, %d failures\n", target.c_str(), inputs.size(),
              thumbnails, failures);
  return failures == 0 ? 0 : 1;
}
