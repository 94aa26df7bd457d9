// Benchmark of the WIL library: opening, rewriting and the memory an open
// library holds, each measured as a ratio against a plain file operation on
// the same file in the same run.
//
//   wil_bench [FOLDER] [--images N] [--megabytes M] [--reps R] [--keep]
//
// FOLDER receives bench.wil and bench.WIX, a 16-bit library generated from a
// fixed seed (by default at least 20000 images and 400 MiB). A library already
// there with the expected sizes is reused. Without FOLDER a new folder under
// /tmp is made and removed at the end (unless --keep is given).
//
// Figures:
//   open/read      TWil construction + Initialize (every image read into
//                  memory) against reading the data file once from start to
//                  end with large read() calls into a reused buffer (what
//                  `cat FILE > /dev/null` does). Measured with the files
//                  evicted from the page cache before each run when the
//                  kernel allows it, else both warm. A warm pass follows for
//                  information, beside the time it takes only to allocate and
//                  first write memory of the images' sizes: that first touch
//                  of fresh memory is what the open pays and the baseline,
//                  reusing one buffer, does not.
//   rewrite/copy   BeginUpdate(k), Replace of one image, EndUpdate on an open
//                  library against copying the data file into a new file in
//                  the same folder with read()/write() (what `cp` does).
//                  Neither syncs to disk; the disk is synced between runs.
//   peak/file      the peak resident memory (VmHWM) of a child process that
//                  opens the library, less that of an idle child of the same
//                  program, against the data file's size.
// Each time is the median of --reps runs (default 5); the output also gives
// the spread and the processor time, which on a busy machine is steadier
// than the wall time.
//
// It is a benchmark, not a test: it prints the figures and their targets and
// exits 0 whatever they are.
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchLibrary.h"
#include "BenchSupport.h"
#include "core/Dib.h"
#include "formats/Wil.h"

namespace fs = std::filesystem;
using ombrelia::TDIB;
using ombrelia::TWil;
using namespace ombrelia::bench;

namespace {

// Opening: a fresh library object reads the header, the index and every
// image into memory. Freeing the library afterwards is not timed.
TSample TimeOpen(const fs::path& p, size_t expectedImages) {
  TSample sample;
  {
    const TStopwatch watch;
    TWil wil(p.string());
    size_t events = 0;
    wil.FOnRead = [&events](ombrelia::TGameImages&) { ++events; };
    wil.Initialize();
    sample = watch.Stop();
    if (!wil.Initialized() || size_t(wil.RecordCount()) != expectedImages || events != expectedImages) {
      std::fprintf(stderr, "wil_bench: the library opened with %d of %zu images\n", wil.RecordCount(),
                   expectedImages);
      std::exit(2);
    }
  }
  return sample;
}

// What holding the images costs the memory system alone: one buffer of each
// image's size allocated and written once, no file involved. Fresh memory
// costs a page fault per page, which the open pays and the read baseline (one
// reused buffer) does not.
TSample TimeTouch(const std::vector<TShape>& shapes) {
  TSample sample;
  {
    const TStopwatch watch;
    std::vector<std::unique_ptr<uint8_t[]>> buffers;
    buffers.reserve(shapes.size());
    for (const TShape& s : shapes) {
      const size_t n = size_t(StoredBytes(s));
      buffers.push_back(std::make_unique_for_overwrite<uint8_t[]>(n));
      std::memset(buffers.back().get(), 1, n);
    }
    sample = watch.Stop();
  }
  return sample;
}

// Runs this program again in a child process in the given mode and returns
// the peak resident memory the child reports. The child measures itself
// after exec: the rusage of a forked child would also count the parent's
// pages it shared before exec.
int64_t ChildPeakRss(const char* mode, const fs::path& library) {
  int fds[2];
  if (::pipe(fds) != 0) Die("pipe");
  const pid_t pid = ::fork();
  if (pid < 0) Die("fork");
  if (pid == 0) {
    ::dup2(fds[1], STDOUT_FILENO);
    ::close(fds[0]);
    ::close(fds[1]);
    const char* argv[] = {"wil_bench", mode, library.c_str(), nullptr};
    ::execv("/proc/self/exe", const_cast<char* const*>(argv));
    ::_exit(127);
  }
  ::close(fds[1]);
  std::string reply;
  char chunk[64];
  for (ssize_t got; (got = ::read(fds[0], chunk, sizeof chunk)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    reply.append(chunk, size_t(got));
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) Die("waitpid");
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || reply.empty()) {
    std::fprintf(stderr, "wil_bench: the child (%s) failed\n", mode);
    return -1;
  }
  return std::strtoll(reply.c_str(), nullptr, 10);
}


void PrintRatio(const char* name, double value, double target) {
  std::printf("%-30s %.2f (target <= %.1f)%s\n", name, value, target, value <= target ? "" : "  missed");
}

}  // namespace

int main(int argc, char** argv) {
  gProgramName = "wil_bench";
  // Child modes of the memory measurement.
  if (argc == 3 && std::strcmp(argv[1], "--child-idle") == 0) {
    std::printf("%lld\n", static_cast<long long>(PeakRss()));
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "--child-open") == 0) {
    TWil wil(argv[2]);
    wil.Initialize();
    if (!wil.Initialized() || wil.RecordCount() <= 0) return 1;
    std::printf("%lld\n", static_cast<long long>(PeakRss()));
    return 0;
  }

  const TOptions o = ParseOptions(argc, argv, "wil_bench", 5);
  const fs::path wil = o.folder / "bench.wil";
  const fs::path wix = o.folder / "bench.WIX";
  const fs::path copy = o.folder / "copy.bin";

  const TPlan plan = MakePlan(o.minImages, o.minBytes);
  const size_t count = plan.shapes.size();
  std::printf("library: %s (%zu images, %d bits, %.1f MB, seed %016llx)\n", wil.c_str(), count, kBitCount,
              double(plan.wilBytes) / 1e6, static_cast<unsigned long long>(kSeed));
  ProvideLibrary(wil, wix, plan);
  const double mb = double(FileSize(wil)) / 1e6;
  std::vector<uint8_t> buffer(kIoBuffer);

  // a) Opening against reading, cold when the cache can be emptied.
  SyncFolder(o.folder);
  Evict(wil);
  Evict(wix);
  const double resident = ResidentFraction(wil);
  const bool cold = resident < 0.05;
  std::printf("\npage cache: %s (%.1f%% of the file resident after eviction)\n",
              cold ? "evicted before each timed run (posix_fadvise DONTNEED after fsync): cold reads"
                   : "cannot be emptied here: warm-up read, both measured warm",
              resident * 100);
  TSeries reads, opens;
  for (int r = 0; r < o.reps; ++r) {
    // Alternate the order so that neither side always runs first.
    for (int side = 0; side < 2; ++side) {
      const bool openSide = (side == 1) != (r % 2 == 1);
      if (cold) {
        Evict(wil);
        Evict(wix);
      } else {
        TimeRead(wil, buffer);
      }
      if (openSide) opens.Add(TimeOpen(wil, count));
      else reads.Add(TimeRead(wil, buffer));
    }
  }

  // The same warm, which shows the work done beside the reading itself, and
  // the part of it that is the first touch of fresh memory.
  TSeries warmReads, warmOpens, touches;
  TimeRead(wil, buffer);
  TimeRead(wix, buffer);
  for (int r = 0; r < o.reps; ++r) {
    warmReads.Add(TimeRead(wil, buffer));
    warmOpens.Add(TimeOpen(wil, count));
    touches.Add(TimeTouch(plan.shapes));
  }

  // b) Rewriting against copying. Each run opens the library afresh (not
  // timed) and replaces the middle image by the same picture made again, so
  // that the file stays byte for byte what the generator wrote. The copy is
  // removed right after it is timed, so that before either side the same
  // amount of page cache has just been released (the rewrite releases the
  // old data file when the new one takes its name).
  TSeries copies, rewrites;
  const uint32_t k = uint32_t(count / 2);
  for (int r = 0; r < o.reps; ++r) {
    SyncFolder(o.folder);
    copies.Add(TimeCopy(wil, copy, buffer));
    ::unlink(copy.c_str());
    TWil lib(wil.string());
    lib.Initialize();
    if (!lib.Initialized() || size_t(lib.RecordCount()) != count) Die("cannot open " + wil.string());
    TDIB sprite = MakeSprite(plan.shapes[k], k);
    SyncFolder(o.folder);
    const TStopwatch watch;
    lib.BeginUpdate(int32_t(k));
    const bool replaced = lib.Replace(int32_t(k), sprite, plan.shapes[k].x, plan.shapes[k].y, 0, nullptr);
    const bool written = lib.EndUpdate();
    const TSample sample = watch.Stop();
    if (!replaced || !written) Die("cannot rewrite " + wil.string());
    rewrites.Add(sample);
  }
  SyncFolder(o.folder);
  if (FileSize(wil) != plan.wilBytes || FileSize(wix) != plan.wixBytes) {
    std::fprintf(stderr, "wil_bench: the rewritten library has another size\n");
    return 2;
  }

  // c) Peak memory of an open library.
  const int64_t idleRss = ChildPeakRss("--child-idle", wil);
  const int64_t openRss = ChildPeakRss("--child-open", wil);
  const double peakRatio =
      idleRss >= 0 && openRss >= 0 ? double(openRss - idleRss) / double(FileSize(wil)) : std::nan("");

  const char* state = cold ? "cold" : "warm";
  std::printf("\nmedians of %d runs (wall min-max); file %.1f MB, %zu images\n", o.reps, mb, count);
  auto row = [mb](const std::string& name, const TSeries& s) {
    std::printf("%-26s %8.1f ms  %6.0f MB/s  (%.1f-%.1f ms)  cpu %7.1f ms\n", name.c_str(), s.Wall() * 1000,
                mb / s.Wall(), s.Min() * 1000, s.Max() * 1000, s.Cpu() * 1000);
  };
  row(std::string("read (") + state + ")", reads);
  row(std::string("open (") + state + ")", opens);
  row("read (warm)", warmReads);
  row("open (warm)", warmOpens);
  row("  fresh memory, no I/O", touches);
  row("copy", copies);
  row("rewrite", rewrites);
  std::printf("peak memory: idle child %.1f MB, open child %.1f MB, file %.1f MB\n\n", double(idleRss) / 1e6,
              double(openRss) / 1e6, mb);
  PrintRatio((std::string("open/read ratio (") + state + "):").c_str(), opens.Wall() / reads.Wall(), 1.5);
  PrintRatio("rewrite/copy ratio:", rewrites.Wall() / copies.Wall(), 2.0);
  PrintRatio("peak memory/file size:", peakRatio, 1.3);
  std::printf("for information:\n");
  if (cold) std::printf("  %-28s %.2f\n", "open/read ratio (warm):", warmOpens.Wall() / warmReads.Wall());
  std::printf("  %-28s %.2f\n", (std::string("open/read cpu (") + state + "):").c_str(),
              opens.Cpu() / reads.Cpu());
  std::printf("  %-28s %.2f\n", "rewrite/copy cpu:", rewrites.Cpu() / copies.Cpu());

  if (!o.folderGiven && !o.keep) {
    std::error_code ec;
    fs::remove_all(o.folder, ec);
  }
  return 0;
}
