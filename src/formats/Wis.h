// The WIS library: one file of 8-bit images, raw or run-length coded, with its
// index at the end. Only the index is kept in memory; every read goes to the
// file. The format has no writer: the only change it makes is an offset,
// written in place.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/GameImages.h"

namespace ombrelia {

// One 12-byte index entry.
struct TWisHeader {
  int32_t OffSet = 0;  // position of the image header; the first image is at 512
  int32_t Length = 0;  // bytes of pixel data after the 12-byte image header
  int32_t temp3 = 0;
};
using TWisFileHeaderArray = std::vector<TWisHeader>;

class TWis : public TGameImages {
public:
  explicit TWis(const std::string& fileName);
  ~TWis() override;

  // Reads the library from the given file (for instance one held in memory,
  // TFileStream::InMemory) in place of its file; call before Initialize.
  void UseStream(std::unique_ptr<TFileStream> file) { m_FileStream = std::move(file); }

  TPoint GetPoint(int32_t index) const override;
  void SetPoint(int32_t index, const TPoint& value) override;
  // A file larger than its leading block in which no index is found at the
  // end (cut short, or no WIS file) is unreadable; images that reach past
  // the end make it damaged.
  TLibraryDamage Diagnose() const override;
  std::unique_ptr<TDIB> FillDIB() const override;
  void Initialize() override;
  void Finalize() override;
  // Every read is positional, so several threads may read at once.
  std::unique_ptr<TDIB> Get(int32_t index, int32_t& px, int32_t& py) const override;

  int64_t StoredSize(int32_t index) const override;
  std::string StorageOf(int32_t index) const override;
  int32_t IndexOffset() const { return FIndexOffset; }
  const TWisFileHeaderArray& IndexEntries() const { return m_IndexList; }

  // Decodes run-length coded pixel data into exactly out.size() bytes; what
  // the input does not cover stays as it was.
  static void DecodeRunLength(const uint8_t* input, size_t inputSize, std::vector<uint8_t>& out);

private:
  void ReadIndex();
  // Reads and decodes image index; the offset goes to x and y.
  std::unique_ptr<TDIB> ReadImage(int32_t index, int32_t& x, int32_t& y) const;
  bool ReadImageHeader(int32_t index, uint8_t (&header)[12]) const;
  std::unique_ptr<TDIB> Picture(int32_t index) const override;

  int32_t FIndexOffset = 0;
  TWisFileHeaderArray m_IndexList;
};

}  // namespace ombrelia
