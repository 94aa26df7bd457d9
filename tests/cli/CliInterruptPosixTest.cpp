// Ctrl+C during a long command of ombrelia-cli: it stops at the next image
// with exit status 130 and leaves nothing half-written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "cli/CliRunner.h"
#include "pictures/ImageFormat.h"
#include "support/TestLibraries.h"

extern char** environ;

namespace ombrelia {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

// Starts the tool with the arguments, its output going to files in dir.
pid_t StartCli(const std::vector<std::string>& arguments, const TempDir& dir) {
  std::vector<std::string> words = {OMBRELIA_CLI_PATH};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, dir.File("stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, dir.File("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Waits until the folder holds a file (the command is writing), at most 20 s.
bool WaitForAFile(const fs::path& folder) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < end) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), stop; !ec && it != stop; it.increment(ec))
      if (it->is_regular_file(ec)) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

TEST(CliInterrupt, CtrlCStopsAConversionOrAnExportWithNothingHalfWritten) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;  // SOURCE and OUT stand for the library and the output folder
  };
  const Case cases[] = {
      {"convert", {"convert", "--kind", "wil-pak", "--compress", "SOURCE", "OUT/a.Pak"}},
      {"export", {"export", "SOURCE", "OUT", "--format", "bmp"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // Enough images that the command is still at work when the signal comes.
    const std::string library = test::WriteTestLibrary(dir, "a", t_Wil, 8, test::SampleImages(60000, 8));
    const test::Bytes libraryBytes = test::ReadFile(library);
    const test::Bytes indexBytes = test::ReadFile(dir.File("a.WIX"));
    fs::create_directory(dir.File("out"));
    std::vector<std::string> arguments;
    for (const std::string& word : c.arguments)
      arguments.push_back(word == "SOURCE" ? library
                          : word.rfind("OUT", 0) == 0 ? dir.File("out") + word.substr(3)
                                                      : word);

    const pid_t pid = StartCli(arguments, dir);
    ASSERT_GT(pid, 0);
    const bool writing = WaitForAFile(dir.File("out"));
    ::kill(pid, SIGINT);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(writing) << "the command wrote nothing within 20 s";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    const test::Bytes err = test::ReadFile(dir.File("stderr.txt"));
    EXPECT_EQ(WEXITSTATUS(status), 130) << std::string(err.begin(), err.end());
    EXPECT_NE(std::string(err.begin(), err.end()).find("cancelled"), std::string::npos);

    EXPECT_TRUE(test::ReadFile(library) == libraryBytes);
    EXPECT_TRUE(test::ReadFile(dir.File("a.WIX")) == indexBytes);
    // No package, no partial one; the pictures written are whole.
    auto source = test::OpenTestLibrary(library);
    for (const auto& entry : fs::recursive_directory_iterator(dir.File("out"))) {
      if (!entry.is_regular_file()) continue;
      const fs::path& file = entry.path();
      ASSERT_NE(std::string(c.name), "convert") << file << " was left";
      if (file.parent_path().filename() == "Placements") continue;
      TDIB picture;
      ASSERT_TRUE(LoadImageFile(file, picture, ifBMP)) << file;
      int32_t x = 0, y = 0;
      EXPECT_EQ(picture.Height(), source->Get(std::stoi(file.stem().string()), x, y)->Height()) << file;
    }
  }
}

}  // namespace
}  // namespace ombrelia
