/*
 * Maps a whole file read-only. OpenFile releases any earlier view and handle, opens the file and
 * asks for random-access reading. LoadFromFileEx reads the file's size and maps that many bytes.
 * LoadFromFile does both steps and closes the file again when mapping fails.
 */
#include "core/MapFileStream.h"

#include "core/platform/Files.h"

namespace ombrelia {

TMapFileStream::~TMapFileStream() { Release(); }

void TMapFileStream::Release() {
  platform::Unmap(FMemory, FSize);
  FMemory = nullptr;
  // A handle of 0 means nothing was opened since Clear, and -1 means a failed open; neither is
  // closed.
  if (FFileHandle != kInvalidHandle && FFileHandle != 0) platform::CloseFile(platform::TFileHandle(FFileHandle));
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
  std::error_code ec;
  FFileHandle = platform::OpenFile(fileName, platform::TOpen::Read, ec);
  if (FFileHandle == kInvalidHandle) return false;
  platform::AdviseRandomAccess(platform::TFileHandle(FFileHandle));
  return true;
}

bool TMapFileStream::MapWhole(int64_t size) {
  // An empty file cannot be mapped; neither can a folder.
  if (size <= 0 || uint64_t(size) > SIZE_MAX) return false;
  // On success, Memory() and Size() describe the whole file, and Initialized() turns true.
  const uint8_t* view = platform::MapForReading(platform::TFileHandle(FFileHandle), size);
  if (!view) return false;
  FMemory = view;
  FSize = size;
  FInitialized = true;
  return true;
}

bool TMapFileStream::LoadFromFileEx() {
  if (FFileHandle == kInvalidHandle || FFileHandle == 0) return false;
  std::error_code ec;
  return MapWhole(platform::FileSize(platform::TFileHandle(FFileHandle), ec));
}

bool TMapFileStream::LoadFromFile(const std::string& fileName) {
  if (!OpenFile(fileName)) return false;
  if (LoadFromFileEx()) return true;
  platform::CloseFile(platform::TFileHandle(FFileHandle));
  Clear(fileName);
  // Left at -1 so that FileOpend reports false after a failed load.
  FFileHandle = kInvalidHandle;
  return false;
}

}  // namespace ombrelia
