// An import that another program's change overtakes, with the pictures
// coming through named pipes (FIFOs), which only POSIX systems keep as
// files in a folder.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/CliRunner.h"
#include "pictures/ImageFormat.h"
#include "support/TestLibraries.h"

namespace ombrelia {
namespace {

using test::Quote;
using test::RunCli;
using test::RunResult;
using test::TempDir;
namespace fs = std::filesystem;

// Another program deletes two images while an import runs: the import
// refuses to save over that change, naming the file, and the other
// program's change stands. The pictures come through pipes, so that the
// change falls between the import's opening of the library (it reads the
// first picture) and its reading of the last one.
TEST(CliImport, AChangeByAnotherProgramWhileItRunsIsNotSavedOver) {
  TempDir dir;
  const std::string lib = test::WriteTestLibrary(dir, "Hum", t_Wil, 8, test::SampleImages(6, 8));
  const fs::path in = dir.Path() / "in";
  fs::create_directories(in);
  TDIB bitmap(12, 3, 24);
  bitmap.Fill(0x336699);
  ASSERT_TRUE(SaveImageFile(dir.Path() / "picture.bmp", bitmap, ifAuto));
  const test::Bytes picture = test::ReadFile((dir.Path() / "picture.bmp").string());
  for (const char* name : {"1.bmp", "2.bmp"}) ASSERT_EQ(::mkfifo((in / name).c_str(), 0600), 0);

  std::signal(SIGPIPE, SIG_IGN);
  RunResult r;
  std::atomic<bool> done = false;
  std::thread import([&] {
    r = RunCli("import " + Quote(lib) + " " + Quote(in.string()), dir);
    done = true;
  });
  // Hands the picture to the import when it waits at the pipe (as often as
  // it opens it); false while it does not.
  const auto feed = [&](const char* name) {
    const int fd = ::open((in / name).c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // The picture fits in the pipe's buffer; a reader gone already is no error.
    if (::write(fd, picture.data(), picture.size()) < 0 && errno != EPIPE) ADD_FAILURE() << "cannot write";
    ::close(fd);
    return true;
  };
  bool first = false, changed = false;
  while (!done) {
    first = feed("1.bmp") || first;
    if (first && !changed) changed = test::OpenTestLibrary(lib)->Delete(1, 2);
    if (!(changed && feed("2.bmp"))) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  import.join();
  ASSERT_TRUE(changed);
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_NE(r.err.find("\"" + lib + "\" was changed by another program"), std::string::npos) << r.err;
  EXPECT_EQ(test::OpenTestLibrary(lib)->ImageCount(), 4);
}

}  // namespace
}  // namespace ombrelia
