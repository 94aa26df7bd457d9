// The WZL library: a data file (".Wzl") of image blocks after a 64-byte header,
// and an index file (".wzx") of block positions. Each image has its own depth,
// is stored raw or as one zlib stream, and may carry a transparency plane.
// Opening reads the index; a block's header is read on the first use of its
// image and the block when the image is asked for. EndUpdate writes both files anew, copying the
// unchanged blocks from the old data file.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/GameImages.h"

namespace ombrelia {

// The data file's 64-byte header.
struct TWzlImageHeader {
  std::array<uint8_t, 44> Title{};
  int32_t ImageCount = 0;
  int32_t ColorCount = 0;
  int32_t PaletteSize = 0;
  int32_t VerFlag = 0;
  int32_t Flag = 0;
};

class TWzl : public TGameImages {
public:
  explicit TWzl(const std::string& fileName);
  ~TWzl() override;

  // Reads the library from the given streams (files held in memory:
  // TFileStream::InMemory) in place of its files; call before Initialize.
  void UseStreams(std::unique_ptr<TFileStream> data, std::unique_ptr<TFileStream> index);

  std::unique_ptr<TImageData> EncodeImage(TDIB& source, int32_t x, int32_t y, uint8_t btEncr0,
                                          const TDIB* alpha) override;
  TPoint GetPoint(int32_t index) const override;
  void SetPoint(int32_t index, const TPoint& value) override;
  void Initialize() override;
  void Finalize() override;
  bool EndUpdate() override;
  void Convert(const TImageData* sourceImageData, TGameImages& gameImages, uint8_t btEncr0) override;
  std::unique_ptr<TImageData> ConvertRecord(const TImageData* sourceImageData, const TGameImages& gameImages,
                                            uint8_t btEncr0) const override;
  std::unique_ptr<TImageData> ConvertedHead(const TImageData* sourceImageData, const TGameImages& gameImages,
                                            uint8_t btEncr0) const override;
  bool CreateFile(uint8_t aBitCount, const std::string& passWord) override;
  bool BeginAppend(int32_t count) override;
  void EndAppend() override;
  std::unique_ptr<TDIB> Get(int32_t index, int32_t& px, int32_t& py) const override;
  bool AutoChange(int32_t index) override;

  bool IsWritable() const override;
  const TFileStream* IndexStream() const override { return m_IndexStream.get(); }
  bool HasIndexFile() const override { return true; }
  int64_t IndexedPosition(int32_t index) const override;
  bool KeepsPictureDepth() const override { return true; }
  std::optional<TStoredImageFormat> StoredImageFormat(int32_t index) const override;

  // The stored 16-byte image header of image index, or nullptr for an empty slot, an invalid index, a library that is
  // not open or one in the middle of an update.
  const uint8_t* GetImageInfo(int32_t index) const;
  const TWzlImageHeader& Header() const { return FHeader; }
  std::string IndexFileName(bool creating = false) const;

private:
  struct TDecoded;
  // Decodes a record's block into a colour bitmap and, when it carries one,
  // an alpha bitmap. Raises EZDecompressionError for a damaged zlib stream.
  TDecoded Decode(const TImageData& record) const;
  std::unique_ptr<TDIB> Picture(int32_t index) const override;
  std::unique_ptr<TImageData> ReadDeferredRecord(int32_t index, TMissingBytes& missing) const override;
  std::unique_ptr<TImageData> ReadRecord(int32_t position, TMissingBytes& missing) const;

  TWzlImageHeader FHeader;
  std::unique_ptr<TFileStream> m_IndexStream;
  std::vector<int32_t> m_Entries;  // the index as read at opening
};

// Decodes the alpha plane that follows the colour rows of an inflated block:
// n = width * height bytes is a full-resolution plane (rows bottom-up),
// n = (width * height) / 2 a half-resolution one. The encoder of the
// libraries in the field allocates (height * ((width + 3) / 4 * 4)) / 2 bytes
// for a half-resolution plane and fills only its first height * (width / 2):
// that length is a half-resolution plane as well, the bytes after its rows
// carrying nothing (where it equals one of the lengths before, their rule
// holds). Any other n is no plane (nullptr). The result is an 8-bit bitmap
// of width x height.
std::unique_ptr<TDIB> DecodeWzlAlphaPlane(const uint8_t* plane, size_t n, int width, int height);

// The most bytes an alpha plane of a width x height picture can take: what
// to inflate beyond the colour rows (one byte more tells a longer stream,
// which carries no plane).
size_t MaxWzlAlphaPlaneBytes(int width, int height);

// The plane written for an alpha bitmap: at an even width the half-resolution
// kind, (width * height) / 2 bytes; at an odd width, where half a row cannot
// hold the last column, the full-resolution kind. Either is recognised by its
// length when read back.
std::vector<uint8_t> EncodeWzlAlphaPlane(const TDIB& alpha);

}  // namespace ombrelia
