// Read-only access to a whole file through a memory-mapped view. Users read
// the mapped bytes directly through Memory() and Size(); the file is never
// copied. Every failure shows only as a false result.
#pragma once

#include <cstdint>
#include <string>

namespace ombrelia {

class TMapFileStream {
public:
  TMapFileStream() = default;
  virtual ~TMapFileStream();
  TMapFileStream(const TMapFileStream&) = delete;
  TMapFileStream& operator=(const TMapFileStream&) = delete;

  // Opens an existing file for reading (others may read and write it).
  virtual bool OpenFile(const std::string& fileName);
  // Maps the file opened by OpenFile.
  virtual bool LoadFromFileEx();
  // Opens and maps a file in one step.
  virtual bool LoadFromFile(const std::string& fileName);

  const std::string& FileName() const { return FFileName; }
  const uint8_t* Memory() const { return FMemory; }
  int64_t Size() const { return FSize; }
  void SetSize(int64_t) {}  // the size of a mapped file cannot be set
  int64_t Position() const { return FPosition; }
  void SetPosition(int64_t value) {
    if (value <= FSize) FPosition = value;
  }
  bool Initialized() const { return FInitialized; }
  bool FileOpend() const { return FFileHandle != kInvalidHandle; }

private:
  static constexpr intptr_t kInvalidHandle = -1;
  void Release();
  void Clear(const std::string& fileName);
  bool MapWhole(int64_t size);

  std::string FFileName;
  intptr_t FFileHandle = 0;  // the invalid handle (-1) after a failed open
  const uint8_t* FMemory = nullptr;
  int64_t FSize = 0;
  int64_t FPosition = 0;
  bool FInitialized = false;
};

}  // namespace ombrelia
