// ombrelia-thumbnailer -s SIZE INPUT OUTPUT: the thumbnail a file manager
// shows for a library file, as a PNG file of at most SIZE x SIZE pixels (see
// ombrelia.thumbnailer). File managers run it on whatever file carries a
// library's extension, damaged or hostile ones too, so it reads the index and
// one image only, and the time and memory it may take are bounded.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/platform/System.h"
#include "pictures/PngCodec.h"
#include "thumbnailer/FirstPicture.h"

namespace {

using namespace ombrelia;

enum : int { kExitOk = 0, kExitFailed = 1, kExitUsage = 2 };

// Far more than a library of sprites needs, far less than a damaged file could
// make the readers ask for. Builds with sanitizers reserve huge address ranges
// of their own and keep their own limits.
constexpr uint64_t kMemoryLimit = uint64_t(1) << 30;
constexpr unsigned kProcessorSeconds = 5;
constexpr unsigned kWallSeconds = 10;
constexpr int32_t kLargestSize = 4096;

#if defined(__SANITIZE_ADDRESS__)
#define OMBRELIA_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define OMBRELIA_SANITIZED 1
#endif
#endif

void BoundTimeAndMemory() {
#ifndef OMBRELIA_SANITIZED
  const uint64_t memory = kMemoryLimit;
#else
  const uint64_t memory = 0;
#endif
  // A read that hangs (a stalled network folder) ends the process too.
  platform::BoundThisProcess(memory, kProcessorSeconds, kWallSeconds);
}

int Fail(const std::string& file, const std::string& cause) {
  std::fprintf(stderr, "ombrelia-thumbnailer: %s: %s\n", file.c_str(), cause.c_str());
  return kExitFailed;
}

int Usage(const char* cause) {
  std::fprintf(stderr, "ombrelia-thumbnailer: %s\nusage: ombrelia-thumbnailer -s SIZE INPUT OUTPUT\n", cause);
  return kExitUsage;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  return std::fclose(out) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 || std::strcmp(argv[1], "-s") != 0) return Usage("wrong arguments");
  const std::string sizeText = argv[2], input = argv[3], output = argv[4];
  int32_t size = 0;
  const auto [end, ec] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
  if (ec != std::errc() || end != sizeText.data() + sizeText.size() || size < 1 || size > kLargestSize)
    return Usage(("SIZE must be a number from 1 to " + std::to_string(kLargestSize)).c_str());

  BoundTimeAndMemory();
  const thumbnailer::TFirstPicture first = thumbnailer::FirstPicture(input, size);
  if (!first.picture) return Fail(input, first.error);
  std::vector<uint8_t> png;
  if (!EncodePng(*first.picture, png)) return Fail(input, "the thumbnail could not be encoded");
  if (!WriteFile(output, png)) {
    const int error = errno;
    std::remove(output.c_str());
    return Fail(output, std::strerror(error));
  }
  return kExitOk;
}
