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
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/ByteOrder.h"
#include "core/Dib.h"
#include "formats/Wil.h"

namespace fs = std::filesystem;
using ombrelia::TDIB;
using ombrelia::TWil;

namespace {

constexpr uint64_t kSeed = 0x0B5E'2024'57A1'7E5Dull;
constexpr int kBitCount = 16;
constexpr int kFileHeaderSize = 56;   // a new library is of the 56-byte form
constexpr int kIndexHeaderSize = 48;
constexpr int kImageHeaderSize = 8;
constexpr int kPaletteBytes = 1024;
constexpr size_t kIoBuffer = size_t(1) << 20;

struct TOptions {
  fs::path folder;
  bool folderGiven = false;
  bool keep = false;
  int minImages = 20000;
  int64_t minBytes = int64_t(400) << 20;
  int reps = 5;
};

// splitmix64: small, fast, and the same sequence on every platform and
// standard library (the distributions of <random> are not).
class TRandom {
public:
  explicit TRandom(uint64_t seed) : m_State(seed) {}
  uint64_t Next() {
    uint64_t z = (m_State += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 <= result < n.
  uint32_t Below(uint32_t n) { return uint32_t((Next() >> 32) * n >> 32); }
  // lo <= result <= hi.
  int Between(int lo, int hi) { return lo + int(Below(uint32_t(hi - lo + 1))); }
  double Unit() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }

private:
  uint64_t m_State;
};

struct TShape {
  int width, height, x, y;
};

int64_t StoredBytes(const TShape& s) { return kImageHeaderSize + TDIB::RowBytesFor(s.width, kBitCount) * s.height; }

struct TPlan {
  std::vector<TShape> shapes;
  int64_t wilBytes = 0;
  int64_t wixBytes = 0;
};

// The sizes and offsets of every image, drawn from their own stream so that
// the plan is known without generating pixels. Most sprites are 40-250 pixels
// on a side, smaller ones more often; about one in fifty is larger (a building,
// a big monster, an effect sheet).
TPlan MakePlan(const TOptions& o) {
  TPlan plan;
  TRandom random(kSeed);
  plan.wilBytes = kFileHeaderSize + kPaletteBytes;
  while (int(plan.shapes.size()) < o.minImages || plan.wilBytes < o.minBytes) {
    TShape s{};
    if (random.Below(50) == 0) {
      s.width = random.Between(260, 640);
      s.height = random.Between(260, 640);
    } else {
      const double u = random.Unit(), v = random.Unit();
      s.width = 40 + int(210.0 * u * u + 0.5);
      s.height = 40 + int(210.0 * v * v + 0.5);
    }
    s.x = -s.width / 2 + random.Between(-16, 16);
    s.y = -s.height + random.Between(-8, 24);
    plan.wilBytes += StoredBytes(s);
    plan.shapes.push_back(s);
  }
  plan.wixBytes = kIndexHeaderSize + 4 * int64_t(plan.shapes.size());
  return plan;
}

// One sprite: a rounded body of noisy colour on a transparent background (raw
// value 0), with transparent margins, a ragged outline and a few holes, so
// that rows hold runs of 0 as real sprites do. Pixels come from a stream of
// their own per image, so that any image can be made again alone.
TDIB MakeSprite(const TShape& s, uint32_t index) {
  TRandom random(kSeed ^ (uint64_t(index + 1) * 0xD1B54A32D192ED03ull));
  TDIB dib(s.width, s.height, kBitCount);
  const double cx = s.width / 2.0, cy = s.height / 2.0;
  const double rx = cx * (0.75 + 0.25 * random.Unit()), ry = cy * (0.75 + 0.25 * random.Unit());
  const uint16_t base = uint16_t((random.Below(32) << 11) | (random.Below(64) << 5) | random.Below(32));
  for (int y = 0; y < s.height; ++y) {
    uint8_t* row = dib.ScanLine(y);
    const double dy = (y + 0.5 - cy) / ry;
    if (dy * dy >= 1.0) continue;  // transparent margin above and below
    const double half = rx * std::sqrt(1.0 - dy * dy) * (0.85 + 0.15 * random.Unit());
    const int left = std::max(0, int(cx - half)), right = std::min(s.width, int(cx + half));
    int hole = 0;
    uint64_t bits = 0;
    for (int x = left; x < right; ++x) {
      if ((x & 3) == 0 || bits == 0) bits = random.Next();
      const uint16_t noise = uint16_t(bits & 0x18E3);  // low bits of each channel
      bits >>= 16;
      if (hole > 0) {
        --hole;
        continue;
      }
      if ((noise & 0xFF) == 0x03) hole = int(noise >> 11) + 1;  // a run of 0 inside the body
      const uint16_t v = uint16_t((base ^ noise) | 1);          // never 0: visible
      ombrelia::PutU16(row + size_t(x) * 2, v);
    }
  }
  return dib;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// One timed run: wall-clock seconds, and the processor seconds (user and
// system) this process spent in it. On a busy machine the wall time also
// holds the time spent waiting for a processor; the processor time does not.
struct TSample {
  double wall = 0, cpu = 0;
};

double CpuSeconds() {
  struct rusage u {};
  ::getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

class TStopwatch {
public:
  TStopwatch() : m_Wall(std::chrono::steady_clock::now()), m_Cpu(CpuSeconds()) {}
  TSample Stop() const { return {Seconds(m_Wall, std::chrono::steady_clock::now()), CpuSeconds() - m_Cpu}; }

private:
  std::chrono::steady_clock::time_point m_Wall;
  double m_Cpu;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The runs of one measurement.
struct TSeries {
  std::vector<TSample> runs;
  void Add(const TSample& s) { runs.push_back(s); }
  std::vector<double> Walls() const {
    std::vector<double> v;
    for (const auto& r : runs) v.push_back(r.wall);
    return v;
  }
  double Wall() const { return Median(Walls()); }
  double Cpu() const {
    std::vector<double> v;
    for (const auto& r : runs) v.push_back(r.cpu);
    return Median(v);
  }
  double Min() const {
    const auto v = Walls();
    return *std::min_element(v.begin(), v.end());
  }
  double Max() const {
    const auto v = Walls();
    return *std::max_element(v.begin(), v.end());
  }
};

[[noreturn]] void Die(const std::string& what) {
  std::fprintf(stderr, "wil_bench: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(2);
}

int64_t FileSize(const fs::path& p) {
  std::error_code ec;
  const auto n = fs::file_size(p, ec);
  return ec ? -1 : int64_t(n);
}

// Writes the file's dirty pages and asks the kernel to drop it from the page
// cache. Whether it did is checked separately (ResidentFraction).
void Evict(const fs::path& p) {
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
}

// The part of the file's pages that are in the page cache, 0..1.
double ResidentFraction(const fs::path& p) {
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 1;
  struct stat st {};
  ::fstat(fd, &st);
  double fraction = 1;
  if (st.st_size > 0) {
    void* map = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
    if (map != MAP_FAILED) {
      const long page = ::sysconf(_SC_PAGESIZE);
      const size_t pages = (size_t(st.st_size) + size_t(page) - 1) / size_t(page);
      std::vector<unsigned char> in(pages);
      if (::mincore(map, size_t(st.st_size), in.data()) == 0) {
        size_t resident = 0;
        for (unsigned char c : in) resident += c & 1;
        fraction = double(resident) / double(pages);
      }
      ::munmap(map, size_t(st.st_size));
    }
  }
  ::close(fd);
  return fraction;
}

void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::syncfs(fd);
  ::close(fd);
}

// The baseline of opening: the data file read once, start to end, with large
// reads into one reused buffer and the sequential hint that `cat` gives.
TSample TimeRead(const fs::path& p, std::vector<uint8_t>& buffer) {
  const TStopwatch watch;
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Die("cannot open " + p.string());
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  int64_t total = 0;
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) Die("cannot read " + p.string());
    if (got == 0) break;
    total += got;
  }
  ::close(fd);
  const TSample sample = watch.Stop();
  if (total != FileSize(p)) Die("short read of " + p.string());
  return sample;
}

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

// The baseline of rewriting: the data file copied into a new file beside it
// with read() and write() through one buffer, no sync (as `cp` does).
TSample TimeCopy(const fs::path& from, const fs::path& to, std::vector<uint8_t>& buffer) {
  ::unlink(to.c_str());
  const TStopwatch watch;
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) Die("cannot open " + from.string());
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) Die("cannot create " + to.string());
  ::posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);
  for (;;) {
    ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) Die("cannot read " + from.string());
    if (got == 0) break;
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(out, buffer.data() + done, size_t(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) Die("cannot write " + to.string());
      done += put;
    }
  }
  ::close(in);
  ::close(out);
  return watch.Stop();
}

// The peak resident memory of this process so far (VmHWM), in bytes.
int64_t PeakRss() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  long long kb = -1;
  while (std::fgets(line, sizeof line, f)) {
    if (std::sscanf(line, "VmHWM: %lld kB", &kb) == 1) break;
  }
  std::fclose(f);
  return kb < 0 ? -1 : int64_t(kb) * 1024;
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

bool LibraryIsThere(const fs::path& wil, const fs::path& wix, const TPlan& plan) {
  if (FileSize(wil) != plan.wilBytes || FileSize(wix) != plan.wixBytes) return false;
  TWil probe(wil.string());
  probe.Initialize();
  return probe.Initialized() && probe.BitCount() == kBitCount && size_t(probe.RecordCount()) == plan.shapes.size();
}

void Generate(const fs::path& wil, const TPlan& plan) {
  std::printf("generating %zu images, %.1f MB ...\n", plan.shapes.size(), double(plan.wilBytes) / 1e6);
  std::fflush(stdout);
  const auto t0 = std::chrono::steady_clock::now();
  TWil lib(wil.string());
  if (!lib.CreateFile(kBitCount, "")) Die("cannot create " + wil.string());
  lib.Initialize();
  if (!lib.Initialized()) Die("cannot open the new library " + wil.string());
  lib.BeginUpdate(-1);
  for (size_t i = 0; i < plan.shapes.size(); ++i) {
    const TShape& s = plan.shapes[i];
    TDIB sprite = MakeSprite(s, uint32_t(i));
    if (!lib.Add(sprite, s.x, s.y, 0, nullptr)) Die("cannot add image " + std::to_string(i));
  }
  if (!lib.EndUpdate()) Die("cannot write " + wil.string());
  const auto t1 = std::chrono::steady_clock::now();
  std::printf("generated in %.1f s\n", Seconds(t0, t1));
}

void Usage() {
  std::fprintf(stderr, "usage: wil_bench [FOLDER] [--images N] [--megabytes M] [--reps R] [--keep]\n");
  std::exit(2);
}

TOptions ParseOptions(int argc, char** argv) {
  TOptions o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> long {
      if (i + 1 >= argc) Usage();
      char* end = nullptr;
      const long v = std::strtol(argv[++i], &end, 10);
      if (!end || *end || v <= 0) Usage();
      return v;
    };
    if (a == "--images") o.minImages = int(value());
    else if (a == "--megabytes") o.minBytes = int64_t(value()) << 20;
    else if (a == "--reps") o.reps = int(value());
    else if (a == "--keep") o.keep = true;
    else if (!a.empty() && a[0] == '-') Usage();
    else if (o.folderGiven) Usage();
    else {
      o.folder = a;
      o.folderGiven = true;
    }
  }
  return o;
}

void PrintRatio(const char* name, double value, double target) {
  std::printf("%-30s %.2f (target <= %.1f)%s\n", name, value, target, value <= target ? "" : "  missed");
}

}  // namespace

int main(int argc, char** argv) {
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

  TOptions o = ParseOptions(argc, argv);
  if (!o.folderGiven) {
    char pattern[] = "/tmp/ombrelia-wil-bench-XXXXXX";
    if (!::mkdtemp(pattern)) Die("cannot make a folder under /tmp");
    o.folder = pattern;
  } else {
    std::error_code ec;
    fs::create_directories(o.folder, ec);
    if (ec) Die("cannot make " + o.folder.string());
  }
  const fs::path wil = o.folder / "bench.wil";
  const fs::path wix = o.folder / "bench.WIX";
  const fs::path copy = o.folder / "copy.bin";

  const TPlan plan = MakePlan(o);
  const size_t count = plan.shapes.size();
  std::printf("library: %s (%zu images, %d bits, %.1f MB, seed %016llx)\n", wil.c_str(), count, kBitCount,
              double(plan.wilBytes) / 1e6, static_cast<unsigned long long>(kSeed));
  if (LibraryIsThere(wil, wix, plan)) {
    std::printf("reusing the library already there\n");
  } else {
    Generate(wil, plan);
  }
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
