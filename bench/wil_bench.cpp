// Benchmark of opening, reading and rewriting a library, each measured as a
// ratio against a plain file operation on the same file in the same run.
//
//   wil_bench [FOLDER] [--images N] [--megabytes M] [--reps R] [--keep] [--wil-only]
//
// FOLDER receives bench.wil and bench.WIX, a 16-bit library generated from a
// fixed seed (by default at least 20000 images and 400 MiB). A library already
// there with the expected sizes is reused. Without FOLDER a new folder under
// /tmp is made and removed at the end (unless --keep is given). Unless
// --wil-only is given, the WIL is then converted into a WZL with raw blocks,
// one with compressed blocks and a package of the newer layout, which get the
// open and memory figures as well.
//
// Figures (page cache warm: each file is read once before it is measured):
//   open/read      a new library and its Initialize (the header, the index
//                  and the image headers) against reading the data file once
//                  from start to end with large read() calls into a reused
//                  buffer (what `cat FILE > /dev/null` does).
//   rewrite/copy   BeginUpdate(k), Replace of one image, EndUpdate on an open
//                  WIL against copying the data file into a new file in the
//                  same folder with read()/write() and syncing it (what
//                  `cp` and `sync FILE` do). The save syncs its new files
//                  before it renames them, so that a power cut leaves the old
//                  library or the new one: both sides pay the write to the
//                  medium. The disk is synced between runs.
//   peak/file      the peak resident memory (VmHWM) of a child process that
//                  opens the library and reads every image once (Get), less
//                  that of an idle child of the same program, against the
//                  data file's size.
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
#include "formats/Quilbrent.h"
#include "formats/Wil.h"
#include "formats/Wzl.h"
#include "transfers/ConvertLibrary.h"

namespace fs = std::filesystem;
using ombrelia::TDIB;
using ombrelia::TGameImages;
using ombrelia::TWil;
using namespace ombrelia::bench;

namespace {

// A library of the benchmark, by its extension: WIL, WZL or package (with
// the default password of a new package).
std::unique_ptr<TGameImages> NewLibrary(const fs::path& p) {
  const std::string ext = p.extension().string();
  if (ext == ".wil") return std::make_unique<TWil>(p.string());
  if (ext == ".Wzl") return std::make_unique<ombrelia::TWzl>(p.string());
  auto pak = std::make_unique<ombrelia::TQuilbrent>(p.string());
  pak->InputPassWord(ombrelia::TPackageSecrets{}.DefaultPassword);
  return pak;
}

std::unique_ptr<TGameImages> OpenLibrary(const fs::path& p) {
  auto library = NewLibrary(p);
  if (auto* pak = dynamic_cast<ombrelia::TQuilbrent*>(library.get())) {
    if (!pak->CheckPassword()) return library;
  }
  library->Initialize();
  return library;
}

// Opening: a fresh library object reads what opening reads. Freeing the
// library afterwards is not timed.
TSample TimeOpen(const fs::path& p, size_t expectedImages) {
  TSample sample;
  {
    const TStopwatch watch;
    auto library = NewLibrary(p);
    size_t events = 0;
    library->FOnRead = [&events](TGameImages&) { ++events; };
    if (auto* pak = dynamic_cast<ombrelia::TQuilbrent*>(library.get())) pak->CheckPassword();
    library->Initialize();
    sample = watch.Stop();
    if (!library->Initialized() || size_t(library->RecordCount()) != expectedImages || events != expectedImages) {
      std::fprintf(stderr, "wil_bench: %s opened with %d of %zu images\n", p.c_str(), library->RecordCount(),
                   expectedImages);
      std::exit(2);
    }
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
  std::printf("%-30s %.3f (target <= %.2f)%s\n", name, value, target, value <= target ? "" : "  missed");
}

}  // namespace

int main(int argc, char** argv) {
  gProgramName = "wil_bench";
  // Child modes of the memory measurement.
  if (argc == 3 && std::strcmp(argv[1], "--child-idle") == 0) {
    std::printf("%lld\n", static_cast<long long>(PeakRss()));
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "--child-read") == 0) {
    auto library = OpenLibrary(argv[2]);
    if (!library->Initialized() || library->RecordCount() <= 0) return 1;
    for (int32_t i = 0; i < library->RecordCount(); ++i) {
      int32_t x = 0, y = 0;
      if (!library->Get(i, x, y)) return 1;
    }
    std::printf("%lld\n", static_cast<long long>(PeakRss()));
    return 0;
  }

  bool wilOnly = false;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--wil-only") == 0) wilOnly = true;
    else args.push_back(argv[i]);
  }
  const TOptions o = ParseOptions(int(args.size()), args.data(), "wil_bench", 5);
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

  // a) Opening against reading, warm.
  std::printf("\npage cache: warm (each file read once before it is measured)\n");
  std::fflush(stdout);
  struct TOpenFigures {
    std::string name;
    fs::path path;
    double mb = 0;
    TSeries reads, opens;
    int64_t peak = -1;
  };
  std::vector<TOpenFigures> figures;
  auto measure = [&figures](const std::string& name, const fs::path& path) {
    TOpenFigures f;
    f.name = name;
    f.path = path;
    figures.push_back(std::move(f));
  };
  measure("wil", wil);
  if (!wilOnly) {
    // The other formats, made from the WIL by the conversion of the program.
    const struct {
      const char* name;
      const char* file;
      ombrelia::TConvertKind kind;
      uint8_t btEncr0;
    } made[] = {{"wzl raw", "bench-raw.Wzl", ombrelia::ckWilToWzl, 0},
                {"wzl zlib", "bench-zlib.Wzl", ombrelia::ckWilToWzl, 1},
                {"pak newer", "bench.Pak", ombrelia::ckWilToPak, 0}};
    for (const auto& m : made) {
      const fs::path target = o.folder / m.file;
      auto probe = FileSize(target) > 0 ? OpenLibrary(target) : nullptr;
      if (!probe || !probe->Initialized() || size_t(probe->RecordCount()) != count) {
        std::printf("converting into %s ...\n", target.c_str());
        std::fflush(stdout);
        if (!ombrelia::ConvertFile(wil.string(), target.string(), "", m.kind, m.btEncr0)) Die("cannot convert");
      }
      measure(m.name, target);
    }
  }
  for (TOpenFigures& f : figures) {
    f.mb = double(FileSize(f.path)) / 1e6;
    TimeRead(f.path, buffer);
    for (int r = 0; r < o.reps; ++r) {
      // Alternate the order so that neither side always runs first.
      if (r % 2 == 0) f.reads.Add(TimeRead(f.path, buffer));
      f.opens.Add(TimeOpen(f.path, count));
      if (r % 2 == 1) f.reads.Add(TimeRead(f.path, buffer));
    }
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
    copies.Add(TimeCopy(wil, copy, buffer, true));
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

  // c) Peak memory of a library opened and read image by image.
  const int64_t idleRss = ChildPeakRss("--child-idle", wil);
  for (TOpenFigures& f : figures) f.peak = ChildPeakRss("--child-read", f.path);

  std::printf("\nmedians of %d runs (wall min-max); WIL %.1f MB, %zu images\n", o.reps, mb, count);
  auto row = [](const std::string& name, const TSeries& s, double fileMb) {
    std::printf("%-26s %8.1f ms  %6.0f MB/s  (%.1f-%.1f ms)  cpu %7.1f ms\n", name.c_str(), s.Wall() * 1000,
                fileMb / s.Wall(), s.Min() * 1000, s.Max() * 1000, s.Cpu() * 1000);
  };
  for (const TOpenFigures& f : figures) {
    row("read " + f.name, f.reads, f.mb);
    row("open " + f.name, f.opens, f.mb);
  }
  row("copy", copies, mb);
  row("rewrite", rewrites, mb);
  std::printf("peak memory: idle child %.1f MB\n", double(idleRss) / 1e6);
  for (const TOpenFigures& f : figures)
    std::printf("  open + read every image, %-10s %8.1f MB, file %.1f MB\n", f.name.c_str(),
                double(f.peak) / 1e6, f.mb);
  std::printf("\n");
  for (const TOpenFigures& f : figures) {
    PrintRatio(("open/read " + f.name + ":").c_str(), f.opens.Wall() / f.reads.Wall(), 0.05);
    const double peakRatio =
        idleRss >= 0 && f.peak >= 0 ? double(f.peak - idleRss) / (f.mb * 1e6) : std::nan("");
    PrintRatio(("peak memory/file " + f.name + ":").c_str(), peakRatio, 0.1);
  }
  PrintRatio("rewrite/copy wil:", rewrites.Wall() / copies.Wall(), 1.1);
  std::printf("for information (processor time):\n");
  for (const TOpenFigures& f : figures)
    std::printf("  %-28s %.2f\n", ("open/read cpu " + f.name + ":").c_str(), f.opens.Cpu() / f.reads.Cpu());
  std::printf("  %-28s %.2f\n", "rewrite/copy cpu:", rewrites.Cpu() / copies.Cpu());

  if (!o.folderGiven && !o.keep) {
    std::error_code ec;
    fs::remove_all(o.folder, ec);
  }
  return 0;
}
