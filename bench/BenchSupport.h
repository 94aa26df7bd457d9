// What the benchmarks share for timing and file handling: wall-clock and
// processor time of a run, medians of runs, the page cache of a file, and
// the plain file operations (reading, copying) that serve as baselines.
// Header only: each benchmark is one translation unit.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace ombrelia::bench {

namespace fs = std::filesystem;

inline constexpr size_t kIoBuffer = size_t(1) << 20;

// The name error messages start with; each program sets its own.
inline const char* gProgramName = "bench";

[[noreturn]] inline void Die(const std::string& what) {
  std::fprintf(stderr, "%s: %s: %s\n", gProgramName, what.c_str(), std::strerror(errno));
  std::exit(2);
}

inline double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// One timed run: wall-clock seconds, and the processor seconds (user and
// system) this process spent in it. On a busy machine the wall time also
// holds the time spent waiting for a processor; the processor time does not.
struct TSample {
  double wall = 0, cpu = 0;
};

inline double CpuSeconds() {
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

inline double Median(std::vector<double> v) {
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

inline int64_t FileSize(const fs::path& p) {
  std::error_code ec;
  const auto n = fs::file_size(p, ec);
  return ec ? -1 : int64_t(n);
}

// Writes the file's dirty pages and asks the kernel to drop it from the page
// cache. Whether it did is checked separately (ResidentFraction).
inline void Evict(const fs::path& p) {
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
}

// The part of the file's pages that are in the page cache, 0..1.
inline double ResidentFraction(const fs::path& p) {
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

inline void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::syncfs(fd);
  ::close(fd);
}

// The file read once, start to end, with large reads into one reused buffer
// and the sequential hint that `cat` gives.
inline TSample TimeRead(const fs::path& p, std::vector<uint8_t>& buffer) {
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

// Writes all n bytes, or dies.
inline void WriteAll(int fd, const uint8_t* data, size_t n, const fs::path& p) {
  for (size_t done = 0; done < n;) {
    const ssize_t put = ::write(fd, data + done, n - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) Die("cannot write " + p.string());
    done += size_t(put);
  }
}

// The file copied into a new file with read() and write() through one
// buffer, no sync (as `cp` does).
// With sync, the copy is also synced to the medium before it counts as done
// (fsync), as a save syncs its new files before putting them in place.
inline TSample TimeCopy(const fs::path& from, const fs::path& to, std::vector<uint8_t>& buffer, bool sync = false) {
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
    WriteAll(out, buffer.data(), size_t(got), to);
  }
  if (sync) ::fsync(out);
  ::close(in);
  ::close(out);
  return watch.Stop();
}

// The peak resident memory of this process so far (VmHWM), in bytes.
inline int64_t PeakRss() {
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

// The options the library benchmarks share:
//   PROGRAM [FOLDER] [--images N] [--megabytes M] [--reps R] [--keep]
struct TOptions {
  fs::path folder;
  bool folderGiven = false;
  bool keep = false;
  int minImages = 20000;
  int64_t minBytes = int64_t(400) << 20;
  int reps = 3;
};

[[noreturn]] inline void Usage(const char* program) {
  std::fprintf(stderr, "usage: %s [FOLDER] [--images N] [--megabytes M] [--reps R] [--keep]\n", program);
  std::exit(2);
}

inline TOptions ParseOptions(int argc, char** argv, const char* program, int defaultReps) {
  TOptions o;
  o.reps = defaultReps;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> long {
      if (i + 1 >= argc) Usage(program);
      char* end = nullptr;
      const long v = std::strtol(argv[++i], &end, 10);
      if (!end || *end || v <= 0) Usage(program);
      return v;
    };
    if (a == "--images") o.minImages = int(value());
    else if (a == "--megabytes") o.minBytes = int64_t(value()) << 20;
    else if (a == "--reps") o.reps = int(value());
    else if (a == "--keep") o.keep = true;
    else if (!a.empty() && a[0] == '-') Usage(program);
    else if (o.folderGiven) Usage(program);
    else {
      o.folder = a;
      o.folderGiven = true;
    }
  }
  // The folder given is made when missing; without one, a new folder under
  // /tmp holds the files (removed at the end unless --keep).
  if (o.folderGiven) {
    std::error_code ec;
    fs::create_directories(o.folder, ec);
    if (ec) Die("cannot make " + o.folder.string());
  } else {
    std::string pattern = std::string("/tmp/ombrelia-") + program + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) Die("cannot make a folder under /tmp");
    o.folder = pattern;
  }
  return o;
}

}  // namespace ombrelia::bench
