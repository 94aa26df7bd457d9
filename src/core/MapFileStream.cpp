#include "core/MapFileStream.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ombrelia {

TMapFileStream::~TMapFileStream() { Release(); }

void TMapFileStream::Release() {
  if (FMemory) ::munmap(const_cast<uint8_t*>(FMemory), size_t(FSize));
  FMemory = nullptr;
  if (FFileHandle > 0) ::close(int(FFileHandle));
}

void TMapFileStream::Clear(const std::string& fileName) {
  FFileName = fileName;
  FFileHandle = 0;
  FMemory = nullptr;
  FSize = 0;
  FPosition = 0;
  FInitialized = false;
}

bool TMapFileStream::OpenFile(const std::string& fileName) {
  Release();
  Clear(fileName);
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  FFileHandle = fd < 0 ? kInvalidHandle : intptr_t(fd);
  if (fd >= 0) ::posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
  return fd >= 0;
}

bool TMapFileStream::MapWhole(int64_t size) {
  // An empty file cannot be mapped; neither can a folder.
  if (size <= 0 || uint64_t(size) > SIZE_MAX) return false;
  void* view = ::mmap(nullptr, size_t(size), PROT_READ, MAP_SHARED, int(FFileHandle), 0);
  if (view == MAP_FAILED) return false;
  FMemory = static_cast<const uint8_t*>(view);
  FSize = size;
  FInitialized = true;
  return true;
}

bool TMapFileStream::LoadFromFileEx() {
  if (FFileHandle == kInvalidHandle || FFileHandle <= 0) return false;
  struct stat st {};
  if (::fstat(int(FFileHandle), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return MapWhole(int64_t(st.st_size));
}

bool TMapFileStream::LoadFromFile(const std::string& fileName) {
  if (!OpenFile(fileName)) return false;
  if (LoadFromFileEx()) return true;
  ::close(int(FFileHandle));
  Clear(fileName);
  FFileHandle = kInvalidHandle;
  return false;
}

}  // namespace ombrelia
