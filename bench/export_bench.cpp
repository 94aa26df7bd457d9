// Benchmark of the batch export: every image of a generated 16-bit WIL
// library written as PNG and as BMP pictures (with their offset files) by the
// export's workers, against ImageMagick converting the same pictures from BMP
// to PNG at zlib level 9 on the same number of processors.
//
//   export_bench [FOLDER] [--images N] [--workers W] [--reps R] [--keep]
//
// FOLDER receives bench.wil and bench.WIX, the library of the shared
// generator (BenchLibrary.h) with N images (default 10000), reused when it is
// there already, and the output folders. Without FOLDER a new folder under
// /tmp is made and removed at the end (unless --keep is given).
//
// Figures (each time the median of R runs, default 3):
//   PNG export     TBatchExport with W workers (default 2) on the open library,
//                  reading and encoding the images, the export's thread
//                  writing picture and offset file per image in order.
//   BMP export     the same, written as BMP (16-bit bit-field files).
//   ImageMagick    mogrify -format png -define png:compression-level=9 over
//                  the BMP files of the BMP export, W processes on equal
//                  shares, each limited to one thread.
// The ratios are ImageMagick's time over ours: above 1 we are faster. The
// target is a PNG ratio of at least 3, with our PNG files together no larger
// than those of the level-9 zlib encoder we had before. For information the
// output also gives the export with the editor's own count of workers on
// this machine, the processor time of every line (the time of the children
// for ImageMagick) and the bytes of the PNG files each side wrote.
//
// It is a benchmark, not a test: it prints the figures and exits 0 whatever
// they are.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "BenchLibrary.h"
#include "BenchSupport.h"
#include "formats/Wil.h"
#include "transfers/BatchExport.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace ombrelia;
using namespace ombrelia::bench;

namespace {

struct TExportOptions {
  fs::path folder;
  bool temporary = false;
  bool keep = false;
  int images = 10000;
  int workers = 2;
  int reps = 3;
};

TExportOptions ParseExportOptions(int argc, char** argv) {
  TExportOptions o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> int {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "export_bench: %s needs a value\n", arg.c_str());
        std::exit(2);
      }
      return std::atoi(argv[++i]);
    };
    if (arg == "--images") {
      o.images = std::max(1, value());
    } else if (arg == "--workers") {
      o.workers = std::max(1, value());
    } else if (arg == "--reps") {
      o.reps = std::max(1, value());
    } else if (arg == "--keep") {
      o.keep = true;
    } else if (!arg.empty() && arg[0] == '-') {
      std::fprintf(stderr, "usage: export_bench [FOLDER] [--images N] [--workers W] [--reps R] [--keep]\n");
      std::exit(2);
    } else {
      o.folder = arg;
    }
  }
  if (o.folder.empty()) {
    char name[] = "/tmp/export_bench.XXXXXX";
    if (!::mkdtemp(name)) Die("cannot make a folder under /tmp");
    o.folder = name;
    o.temporary = true;
  }
  fs::create_directories(o.folder);
  return o;
}

double ChildCpuSeconds() {
  struct rusage u {};
  ::getrusage(RUSAGE_CHILDREN, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void Empty(const fs::path& folder) {
  std::error_code ec;
  fs::remove_all(folder, ec);
  fs::create_directories(folder);
}

// W workers, or with editorSplit as many as the editor takes on this
// machine (one per processor).
TSample TimeExport(TGameImages& library, const fs::path& out, TImageFormat format, int workers, bool editorSplit,
                   int* workerCount = nullptr) {
  Empty(out);
  ::sync();
  const int32_t count = library.ImageCount();
  TStopwatch watch;
  TBatchExport batch(library, out, format, editorSplit ? 0 : workers);
  const bool started = batch.Start(0, count - 1);
  if (!started) Die("cannot start the export into " + out.string());
  const TTransferResult r = batch.Finish();
  const TSample sample = watch.Stop();
  if (!r.ok || r.done != count) {
    std::fprintf(stderr, "export_bench: the export wrote %d of %d images: %s\n", r.done, count, r.error.c_str());
    std::exit(2);
  }
  if (workerCount) *workerCount = batch.WorkerCount();
  return sample;
}

// mogrify over the BMP pictures, one process per share, one thread each.
TSample TimeImageMagick(const std::vector<fs::path>& bmps, const fs::path& out, int workers) {
  Empty(out);
  ::sync();
  const double cpu0 = ChildCpuSeconds();
  TStopwatch watch;
  std::vector<pid_t> children;
  for (int w = 0; w < workers; ++w) {
    std::vector<std::string> args = {"mogrify", "-limit", "thread", "1", "-path", out.string(), "-format", "png",
                                     "-define", "png:compression-level=9"};
    const size_t from = bmps.size() * size_t(w) / size_t(workers), to = bmps.size() * size_t(w + 1) / size_t(workers);
    for (size_t i = from; i < to; ++i) args.push_back(bmps[i].string());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, "mogrify", nullptr, nullptr, argv.data(), environ) != 0) Die("cannot run mogrify");
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "export_bench: mogrify failed\n");
      std::exit(2);
    }
  }
  TSample sample = watch.Stop();
  sample.cpu = ChildCpuSeconds() - cpu0;
  return sample;
}

std::vector<fs::path> FilesWithExtension(const fs::path& folder, const std::string& ext) {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.is_regular_file() && e.path().extension() == ext) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

int64_t TotalBytes(const std::vector<fs::path>& files) {
  int64_t total = 0;
  for (const fs::path& f : files) total += FileSize(f);
  return total;
}

void PrintLine(const char* name, const TSeries& s) {
  std::printf("  %-34s %8.2f s  (%.2f-%.2f)  cpu %8.2f s\n", name, s.Wall(), s.Min(), s.Max(), s.Cpu());
}

}  // namespace

int main(int argc, char** argv) {
  gProgramName = "export_bench";
  const TExportOptions o = ParseExportOptions(argc, argv);
  const fs::path wil = o.folder / "bench.wil", wix = o.folder / "bench.WIX";
  const TPlan plan = MakePlan(o.images, 0);
  ProvideLibrary(wil, wix, plan);

  TWil library(wil.string());
  library.Initialize();
  if (!library.Initialized() || library.ImageCount() != o.images) Die("cannot open " + wil.string());
  const fs::path png = o.folder / "png", bmp = o.folder / "bmp", magick = o.folder / "magick";
  std::printf("%d images, %d workers, %u processors, %d runs each\n", o.images, o.workers,
              std::thread::hardware_concurrency(), o.reps);
  std::fflush(stdout);

  TSeries pngRuns, bmpRuns, magickRuns, editorRuns;
  int editorWorkers = 0;
  for (int rep = 0; rep < o.reps; ++rep) {
    // Interleaved, so that a change in the machine's load falls on all.
    bmpRuns.Add(TimeExport(library, bmp, ifBMP, o.workers, false));
    pngRuns.Add(TimeExport(library, png, ifPNG, o.workers, false));
    magickRuns.Add(TimeImageMagick(FilesWithExtension(bmp, ".BMP"), magick, o.workers));
    editorRuns.Add(TimeExport(library, png, ifPNG, o.workers, true, &editorWorkers));
    std::printf("run %d: PNG %.2f s, BMP %.2f s, ImageMagick %.2f s\n", rep + 1, pngRuns.runs.back().wall,
                bmpRuns.runs.back().wall, magickRuns.runs.back().wall);
    std::fflush(stdout);
  }

  const auto ourPngs = FilesWithExtension(png, ".PNG");
  const auto theirPngs = FilesWithExtension(magick, ".png");
  std::printf("\nmedian wall time (spread), processor time:\n");
  PrintLine("export to PNG", pngRuns);
  PrintLine("export to BMP", bmpRuns);
  PrintLine("ImageMagick BMP -> PNG", magickRuns);
  const std::string editorName = "export to PNG, editor's workers (" + std::to_string(editorWorkers) + ")";
  PrintLine(editorName.c_str(), editorRuns);
  std::printf("\nPNG bytes: ours %.1f MB, ImageMagick %.1f MB (%zu and %zu files)\n", double(TotalBytes(ourPngs)) / 1e6,
              double(TotalBytes(theirPngs)) / 1e6, ourPngs.size(), theirPngs.size());
  std::printf("\nratios (ImageMagick time / our time; target for PNG >= 3):\n");
  std::printf("  PNG  wall %.2f  cpu %.2f\n", magickRuns.Wall() / pngRuns.Wall(), magickRuns.Cpu() / pngRuns.Cpu());
  std::printf("  BMP  wall %.2f  cpu %.2f\n", magickRuns.Wall() / bmpRuns.Wall(), magickRuns.Cpu() / bmpRuns.Cpu());

  if (o.temporary && !o.keep) {
    std::error_code ec;
    fs::remove_all(o.folder, ec);
  }
  return 0;
}
