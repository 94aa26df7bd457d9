// Benchmark of converting a whole WIL library into WZL and into a package,
// raw and compressed, each measured as a ratio against a plain operation on
// the same bytes in the same run.
//
//   convert_bench [FOLDER] [--images N] [--megabytes M] [--reps R] [--keep] [--raw-only]
//
// FOLDER holds (or receives) bench.wil and bench.WIX, the 16-bit library that
// wil_bench generates from the same seed (by default at least 20000 images and
// 400 MiB); a library already there with the expected sizes is reused. Without
// FOLDER a new folder under /tmp is made and removed at the end (unless --keep
// is given). The targets are written into FOLDER and removed after each run.
// --raw-only runs only the copy and the raw conversions.
//
// Figures (ConvertFile, as the convert command runs it):
//   wil-wzl raw  / copy             WIL to WZL, btEncr0 0
//   wil-pak raw  / copy             WIL to package, btEncr0 0
//   wil-wzl zlib / zlib same bytes  WIL to WZL, btEncr0 1
//   wil-pak zlib / zlib same bytes  WIL to package, btEncr0 1
//   zlib same bytes / wil-wzl zlib  how many times faster than zlib on one
//                                   core the compressed conversion is on
//                                   every core (target: 1.8 on two cores)
// The compressed conversions also run on one thread ("1 thread" lines), and
// their files must be those of the run on every core, byte for byte (the
// output says "identical" or DIFFERENT, from a CRC-32 of the files).
// Baselines:
//   copy             the data file copied into a new file with 1 MB read() and
//                    write() calls and synced (what `cp` and `sync FILE` do):
//                    a conversion syncs its target before it takes the
//                    target's name, so that a power cut leaves the old target
//                    or the new one, and both sides pay the write to the
//                    medium. "copy, no sync" (what `cp` alone does) is given
//                    for information.
//   zlib same bytes  the data file read image by image, each image's pixel
//                    bytes compressed with compress2 at level 6 (zlib's
//                    default, the level the conversion uses) into one reused
//                    buffer, and the compressed blocks written to a new file:
//                    the reading, compressing and writing a compressed
//                    conversion cannot avoid, in one process
//   gzip -6          `gzip -6 -c FILE > /dev/null` on the data file, a second
//                    baseline from outside
// For information, "fresh memory": one buffer per image of its size in the
// source and one of its size in the target, allocated and written once, no
// file involved; what keeping both libraries in memory would cost the memory
// system alone (a conversion appends each image to the target as it goes and
// holds a few images; the peak memory of each run shows it).
// Every run but gzip happens in a child process forked for it, so that each
// starts with the same fresh heap, as one convert command does. Each time is
// the median of --reps runs (default 3), the lines taking turns in an order
// shuffled anew for each round; the output also gives the spread, the
// processor time (steadier than the wall time on a busy machine) and the peak
// memory of each run.
//
// Page cache: as in the rewrite/copy part of wil_bench, every run starts with
// the source in the page cache (read once before it, and checked with
// mincore) and the disk synced; the conversions and the copy sync what they
// write, the other runs do not.
//
// It is a benchmark, not a test: it prints the figures and exits 0 whatever
// they are (2 only when it cannot run at all: bad arguments, no library).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchLibrary.h"
#include "BenchSupport.h"
#include "core/FileStream.h"
#include "formats/PakHeader.h"
#include "formats/Settings.h"
#include "formats/Wzl.h"
#include "transfers/ConvertLibrary.h"

namespace fs = std::filesystem;
using namespace ombrelia::bench;

namespace {

constexpr int kZlibLevel = 6;  // Z_DEFAULT_COMPRESSION, as DeflateBlock uses
constexpr int kWzlFileHeader = 64, kWzlImageHeader = 16, kWzxHeader = 48;
constexpr int kPakDataStart = 269, kPakImageHeader = 16;

// What a child reports of its run.
struct TChildReport {
  int ok = 0;
  double wall = 0, cpu = 0;
  int64_t peak = -1;
  int64_t bytes = -1;  // what the run wrote
  int64_t extra = -1;  // the zlib baseline: the size a compressed WZL data file should have
  uint32_t crc = 0;    // conversions: the CRC-32 of the files written, one after another
  char error[200] = {};
};

// Runs work in a forked child, which times it and reports. The child leaves
// with _exit: nothing of the parent's is flushed or destroyed twice.
TChildReport RunInChild(const std::function<void(TChildReport&)>& work) {
  int fds[2];
  if (::pipe(fds) != 0) Die("pipe");
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) Die("fork");
  if (pid == 0) {
    ::close(fds[0]);
    TChildReport report;
    try {
      const TStopwatch watch;
      work(report);
      const TSample sample = watch.Stop();
      report.wall = sample.wall;
      report.cpu = sample.cpu;
      report.peak = PeakRss();
      report.ok = 1;
    } catch (const std::exception& e) {
      std::snprintf(report.error, sizeof report.error, "%s", e.what());
    }
    const char* p = reinterpret_cast<const char*>(&report);
    for (size_t done = 0; done < sizeof report;) {
      const ssize_t put = ::write(fds[1], p + done, sizeof report - done);
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) break;
      done += size_t(put);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  TChildReport report;
  char* p = reinterpret_cast<char*>(&report);
  size_t got = 0;
  while (got < sizeof report) {
    const ssize_t n = ::read(fds[0], p + got, sizeof report - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += size_t(n);
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) Die("waitpid");
  }
  if (got != sizeof report) {
    report = TChildReport();
    std::snprintf(report.error, sizeof report.error, "the child ended without a report (status %d)", status);
  }
  return report;
}

// ProvideLibrary in a child process, so that this process's heap never holds
// the library being generated.
void ProvideLibraryInChild(const fs::path& wil, const fs::path& wix, const TPlan& plan) {
  const TChildReport r = RunInChild([&](TChildReport&) { ProvideLibrary(wil, wix, plan); });
  if (!r.ok) Die(std::string("cannot provide the library: ") + r.error);
}

// The target's files: a package is one file, a WZL library two.
std::vector<fs::path> TargetFiles(const fs::path& target, ombrelia::TConvertKind kind) {
  if (ombrelia::IsPackageKind(kind)) return {target};
  return {target, fs::path(ombrelia::TWzl(target.string()).IndexFileName(true))};
}

// The CRC-32 of the files' bytes, one file after another. A package's header
// holds its creation time to the second, which two runs do not share: the
// header area counts as written anew with the time 0.
uint32_t FilesCrc(const std::vector<fs::path>& files, ombrelia::TConvertKind kind, std::vector<uint8_t>& buffer) {
  uLong crc = crc32(0, nullptr, 0);
  for (const fs::path& f : files) {
    FILE* in = std::fopen(f.c_str(), "rb");
    if (!in) continue;
    int64_t position = 0, headerAt = -1;
    std::vector<uint8_t> header;
    if (ombrelia::IsPackageKind(kind)) {
      const ombrelia::TPackageSecrets secrets = ombrelia::TOmbreliaSettings{}.Secrets;
      ombrelia::TPakHeaderArea area =
          ombrelia::ReadPakHeaderArea(ombrelia::TFileStream(f, ombrelia::TOpenMode::Read), secrets);
      area.header.CreateDate = 0;
      header = ombrelia::PakHeaderAreaBytes(area.header, area.version, secrets);
      headerAt = ombrelia::PakHeaderPosition(area.version);
    }
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0) {
      for (size_t i = 0; i < header.size(); ++i) {
        const int64_t at = headerAt + int64_t(i) - position;
        if (at >= 0 && at < int64_t(n)) buffer[size_t(at)] = header[i];
      }
      crc = crc32(crc, buffer.data(), uInt(n));
      position += int64_t(n);
    }
    std::fclose(in);
  }
  return uint32_t(crc);
}

void RemoveFiles(const std::vector<fs::path>& files) {
  std::error_code ec;
  for (const fs::path& f : files) fs::remove(f, ec);
}

// The baseline of compressed conversions: the data file read image by image
// (each image's 8-byte header and rows, in file order), the rows compressed
// with compress2 at the conversion's level into one reused buffer, and the
// compressed blocks written to a new file. Reports the bytes written and the
// size that the data file of a WZL library of the same blocks has (a block is
// kept compressed when that makes it shorter).
void ZlibSameBytes(const fs::path& wil, const fs::path& out, const TPlan& plan, TChildReport& report) {
  int64_t largest = 0;
  for (const TShape& s : plan.shapes) largest = std::max(largest, StoredBytes(s));
  std::vector<uint8_t> image(size_t(largest) + kFirstImage);
  std::vector<uint8_t> packed(compressBound(uLong(largest)));
  const int in = ::open(wil.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) throw std::runtime_error("cannot open " + wil.string());
  const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create " + out.string());
  ::posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);
  auto readFully = [&](uint8_t* to, size_t n) {
    for (size_t done = 0; done < n;) {
      const ssize_t got = ::read(in, to + done, n - done);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) throw std::runtime_error("cannot read " + wil.string());
      done += size_t(got);
    }
  };
  readFully(image.data(), size_t(kFirstImage));
  int64_t written = 0, wzlBytes = kWzlFileHeader;
  for (const TShape& s : plan.shapes) {
    const size_t stored = size_t(StoredBytes(s)), pixels = size_t(PixelBytes(s));
    readFully(image.data(), stored);
    uLongf length = uLongf(packed.size());
    const int rc = compress2(packed.data(), &length, image.data() + kImageHeaderSize, uLong(pixels), kZlibLevel);
    if (rc != Z_OK) throw std::runtime_error("compress2 failed");
    WriteAll(fd, packed.data(), size_t(length), out);
    written += int64_t(length);
    wzlBytes += kWzlImageHeader + int64_t(std::min<size_t>(length, pixels));
  }
  ::close(in);
  ::close(fd);
  report.bytes = written;
  report.extra = wzlBytes;
}

// What holding a source and a target library in memory costs the memory
// system alone: for every image a buffer of its record's size in the source
// (8-byte header and rows) and one of its size in the target (16-byte header
// and rows), allocated and written once, then all freed; no file involved.
// Fresh memory costs a page fault per page, which a conversion that keeps
// both libraries in memory pays and the copy, through one reused buffer,
// does not.
void TouchFreshMemory(const TPlan& plan) {
  std::vector<std::unique_ptr<uint8_t[]>> buffers;
  buffers.reserve(2 * plan.shapes.size());
  for (const TShape& s : plan.shapes) {
    const size_t n = size_t(StoredBytes(s));
    buffers.push_back(std::make_unique_for_overwrite<uint8_t[]>(n));
    std::memset(buffers.back().get(), 1, n);
  }
  for (const TShape& s : plan.shapes) {
    const size_t n = size_t(PixelBytes(s)) + kWzlImageHeader;
    buffers.push_back(std::make_unique_for_overwrite<uint8_t[]>(n));
    std::memset(buffers.back().get(), 2, n);
  }
}

// gzip -6 -c FILE > /dev/null: wall time in this process, processor time
// from the child's rusage.
TChildReport TimeGzip(const fs::path& file) {
  TChildReport report;
  std::fflush(nullptr);
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) Die("fork");
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    if (null < 0) ::_exit(126);
    ::dup2(null, STDOUT_FILENO);
    ::close(null);
    ::execlp("gzip", "gzip", "-6", "-c", file.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  while (::wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) Die("wait4");
  }
  const auto t1 = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::snprintf(report.error, sizeof report.error, "gzip failed (status %d)", status);
    return report;
  }
  report.ok = 1;
  report.wall = Seconds(t0, t1);
  report.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  report.peak = int64_t(usage.ru_maxrss) * 1024;
  return report;
}

// One measured line: its runs, the peak memory and the bytes written.
struct TLine {
  std::string name;
  TSeries series;
  std::vector<double> peaks;
  int64_t bytes = -1, extra = -1;
  uint32_t crc = 0;  // of the files the last run wrote
  bool sizesVary = false;
  std::string error;
  bool Ok() const { return !series.runs.empty(); }
  void Add(const TChildReport& r) {
    if (!r.ok) {
      if (error.empty()) error = r.error[0] ? r.error : "failed";
      return;
    }
    series.Add({r.wall, r.cpu});
    if (r.peak >= 0) peaks.push_back(double(r.peak));
    if (bytes >= 0 && r.bytes != bytes) sizesVary = true;
    bytes = r.bytes;
    extra = r.extra;
    crc = r.crc;
  }
};


}  // namespace

int main(int argc, char** argv) {
  gProgramName = "convert_bench";
  // --raw-only: only the copy and the raw conversions (the compressed ones
  // take most of the time).
  bool rawOnly = false;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--raw-only") == 0) rawOnly = true;
    else args.push_back(argv[i]);
  }
  const TOptions o = ParseOptions(int(args.size()), args.data(), "convert_bench", 3);
  const fs::path wil = o.folder / "bench.wil";
  const fs::path wix = o.folder / "bench.WIX";
  const fs::path copy = o.folder / "copy.bin";
  const fs::path packed = o.folder / "zlib.bin";
  const fs::path wzl = o.folder / "bench.Wzl";
  const fs::path pak = o.folder / "bench.Pak";

  const TPlan plan = MakePlan(o.minImages, o.minBytes);
  const size_t count = plan.shapes.size();
  std::printf("library: %s (%zu images, %d bits, %.1f MB, seed %016llx)\n", wil.c_str(), count, kBitCount,
              double(plan.wilBytes) / 1e6, static_cast<unsigned long long>(kSeed));
  // Generated in a child process: the runs are forked from this one, and a
  // heap that had held the library would be copied page by page into every
  // run that allocates memory (copy on write), a cost no convert command pays.
  ProvideLibraryInChild(wil, wix, plan);
  const double mb = double(FileSize(wil)) / 1e6;
  std::vector<uint8_t> buffer(kIoBuffer);

  // Every image is 40 pixels or more on a side, so none becomes an empty
  // slot, and the raw targets' sizes follow from the plan.
  int64_t pixelBytes = 0;
  for (const TShape& s : plan.shapes) pixelBytes += PixelBytes(s);
  const int64_t n = int64_t(count);
  const int64_t wzxBytes = kWzxHeader + 4 * n;
  const int64_t rawWzl = kWzlFileHeader + n * kWzlImageHeader + pixelBytes + wzxBytes;
  const int64_t rawPak = kPakDataStart + n * (4 + kPakImageHeader) + pixelBytes;

  enum TTask {
    tCopy,
    tWzlRaw,
    tPakRaw,
    tZlib,
    tGzip,
    tWzlZlib,
    tPakZlib,
    tTouch,
    tWzlZlib1,
    tPakZlib1,
    tCopyNoSync,
    tTaskCount
  };
  std::vector<TLine> lines(tTaskCount);
  lines[tCopy].name = "copy";
  lines[tCopyNoSync].name = "copy, no sync";
  lines[tWzlRaw].name = "wil-wzl raw";
  lines[tPakRaw].name = "wil-pak raw";
  lines[tZlib].name = "zlib same bytes";
  lines[tGzip].name = "gzip -6";
  lines[tTouch].name = "  fresh memory";
  lines[tWzlZlib].name = "wil-wzl zlib";
  lines[tPakZlib].name = "wil-pak zlib";
  lines[tWzlZlib1].name = "wil-wzl zlib 1 thread";
  lines[tPakZlib1].name = "wil-pak zlib 1 thread";

  auto warm = [&]() {
    TimeRead(wil, buffer);
    TimeRead(wix, buffer);
    SyncFolder(o.folder);
  };
  warm();
  const double resident = ResidentFraction(wil);
  std::printf("\npage cache: warm: before each run the source is read once (%.0f%% of it resident after that\n"
              "read) and the disk is synced; the conversions and the copy sync what they write (the\n"
              "other runs do not), and each run's output is removed after it\n",
              resident * 100);
  std::printf("each run but gzip in a child process forked for it; %d runs of each, in turns\n", o.reps);
  std::fflush(stdout);

  auto convert = [&](ombrelia::TConvertKind kind, uint8_t btEncr0, unsigned threads = 0) {
    const fs::path target = ombrelia::IsPackageKind(kind) ? pak : wzl;
    const auto files = TargetFiles(target, kind);
    RemoveFiles(files);
    TChildReport r = RunInChild([&](TChildReport&) {
      if (!ombrelia::ConvertFile(wil.string(), target.string(), "", kind, btEncr0, {}, nullptr, threads))
        throw std::runtime_error("ConvertFile found no source");
    });
    r.bytes = 0;
    for (const fs::path& f : files) r.bytes += std::max<int64_t>(0, FileSize(f));
    r.crc = FilesCrc(files, kind, buffer);
    RemoveFiles(files);
    return r;
  };
  auto run = [&](int task) -> TChildReport {
    switch (task) {
      case tCopy:
      case tCopyNoSync: {
        TChildReport r = RunInChild([&](TChildReport&) { TimeCopy(wil, copy, buffer, task == tCopy); });
        r.bytes = FileSize(copy);
        ::unlink(copy.c_str());
        return r;
      }
      case tWzlRaw: return convert(ombrelia::ckWilToWzl, 0);
      case tPakRaw: return convert(ombrelia::ckWilToPak, 0);
      case tWzlZlib: return convert(ombrelia::ckWilToWzl, 1);
      case tPakZlib: return convert(ombrelia::ckWilToPak, 1);
      case tWzlZlib1: return convert(ombrelia::ckWilToWzl, 1, 1);
      case tPakZlib1: return convert(ombrelia::ckWilToPak, 1, 1);
      case tTouch: return RunInChild([&](TChildReport&) { TouchFreshMemory(plan); });
      case tZlib: {
        TChildReport r = RunInChild([&](TChildReport& report) { ZlibSameBytes(wil, packed, plan, report); });
        ::unlink(packed.c_str());
        return r;
      }
      default: {
        TChildReport r = TimeGzip(wil);
        r.bytes = 0;
        return r;
      }
    }
  };

  for (int rep = 0; rep < o.reps; ++rep) {
    // Each round in its own order, drawn from a fixed seed, so that no line
    // always follows the same one (a run may pay for what the one before it
    // left behind: pages to free, write-back in progress).
    std::vector<int> order(tTaskCount);
    for (int k = 0; k < tTaskCount; ++k) order[size_t(k)] = k;
    TRandom shuffle(kSeed + uint64_t(rep));
    for (int k = tTaskCount - 1; k > 0; --k) std::swap(order[size_t(k)], order[shuffle.Below(uint32_t(k + 1))]);
    if (rawOnly) {
      std::erase_if(order, [](int task) {
        return task != tCopy && task != tCopyNoSync && task != tWzlRaw && task != tPakRaw;
      });
    }
    for (const int task : order) {
      warm();
      const TChildReport r = run(task);
      lines[size_t(task)].Add(r);
      std::printf("  run %d %-16s %s\n", rep + 1, lines[size_t(task)].name.c_str(),
                  r.ok ? (std::to_string(int(r.wall * 1000 + 0.5)) + " ms").c_str() : r.error);
      std::fflush(stdout);
    }
  }

  std::printf("\nmedians of %d runs (wall min-max); source %.1f MB, %zu images\n", o.reps, mb, count);
  for (const TLine& l : lines) {
    if (!l.Ok() && l.error.empty()) continue;  // not run (--raw-only)
    if (!l.Ok()) {
      std::printf("%-18s failed: %s\n", l.name.c_str(), l.error.c_str());
      continue;
    }
    const TSeries& s = l.series;
    char wrote[32] = "";
    if (l.bytes > 0) std::snprintf(wrote, sizeof wrote, "  wrote %8.1f MB", double(l.bytes) / 1e6);
    std::printf("%-18s %9.1f ms  %6.0f MB/s  (%.1f-%.1f ms)  cpu %9.1f ms  peak %6.0f MB%s\n", l.name.c_str(),
                s.Wall() * 1000, mb / s.Wall(), s.Min() * 1000, s.Max() * 1000, s.Cpu() * 1000,
                l.peaks.empty() ? std::nan("") : Median(l.peaks) / 1e6, wrote);
  }

  // The outputs: raw targets of the planned sizes; compressed ones of the
  // sizes the baseline's blocks give (the same level gives the same blocks).
  std::printf("\noutputs:\n");
  auto check = [&](const TLine& l, int64_t expected) {
    if (!l.Ok()) return;
    std::printf("  %-16s %12lld bytes, expected %12lld: %s%s\n", l.name.c_str(), static_cast<long long>(l.bytes),
                static_cast<long long>(expected), l.bytes == expected ? "same" : "DIFFERENT",
                l.sizesVary ? " (runs differ)" : "");
  };
  check(lines[tCopy], plan.wilBytes);
  check(lines[tWzlRaw], rawWzl);
  check(lines[tPakRaw], rawPak);
  if (lines[tZlib].Ok()) {
    const int64_t zlibWzl = lines[tZlib].extra + wzxBytes;
    const int64_t zlibPak = lines[tZlib].extra - kWzlFileHeader + kPakDataStart + 4 * n;
    std::printf("  %-16s %12lld bytes of blocks, %.1f%% of the pixel bytes\n", lines[tZlib].name.c_str(),
                static_cast<long long>(lines[tZlib].bytes), 100.0 * double(lines[tZlib].bytes) / double(pixelBytes));
    check(lines[tWzlZlib], zlibWzl);
    check(lines[tPakZlib], zlibPak);
  }
  auto same = [&](int a, int b) {
    const TLine &x = lines[size_t(a)], &y = lines[size_t(b)];
    if (!x.Ok() || !y.Ok()) return;
    std::printf("  %-16s and %s: %s\n", x.name.c_str(), y.name.c_str(),
                x.bytes == y.bytes && x.crc == y.crc ? "identical" : "DIFFERENT");
  };
  same(tWzlZlib, tWzlZlib1);
  same(tPakZlib, tPakZlib1);

  std::printf("\nratios of the medians (wall; processor time in brackets):\n");
  auto ratio = [&](int a, int b) {
    const TLine &x = lines[size_t(a)], &y = lines[size_t(b)];
    const std::string name = x.name + " / " + y.name + ":";
    if (!x.Ok() || !y.Ok()) {
      std::printf("  %-34s n/a\n", name.c_str());
      return;
    }
    std::printf("  %-34s %.2f  (cpu %.2f)\n", name.c_str(), x.series.Wall() / y.series.Wall(),
                x.series.Cpu() / y.series.Cpu());
  };
  ratio(tWzlRaw, tCopy);
  ratio(tWzlZlib, tZlib);
  ratio(tPakRaw, tCopy);
  ratio(tPakZlib, tZlib);
  ratio(tWzlZlib, tGzip);
  ratio(tPakZlib, tGzip);
  ratio(tZlib, tWzlZlib);
  ratio(tZlib, tPakZlib);
  std::printf("for information:\n");
  ratio(tWzlRaw, tCopyNoSync);
  ratio(tPakRaw, tCopyNoSync);
  ratio(tWzlZlib1, tWzlZlib);
  ratio(tPakZlib1, tPakZlib);
  ratio(tZlib, tGzip);
  if (lines[tCopy].Ok() && lines[tTouch].Ok()) {
    const double floor = lines[tCopy].series.Cpu() + lines[tTouch].series.Cpu();
    std::printf("  %-34s %.2f  (cpu %.2f)\n", "copy + fresh memory / copy:",
                (lines[tCopy].series.Wall() + lines[tTouch].series.Wall()) / lines[tCopy].series.Wall(),
                floor / lines[tCopy].series.Cpu());
  }

  if (!o.folderGiven && !o.keep) {
    std::error_code ec;
    fs::remove_all(o.folder, ec);
  }
  return 0;
}
