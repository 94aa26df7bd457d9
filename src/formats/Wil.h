// The WIL library: a data file (".Wil") holding a file header, a 256-colour
// palette and the images one after another, and an index file (".WIX", same
// folder and name stem) holding one 32-bit file position per image. Opening
// reads the index; an image's header is read on its first use and its pixel
// rows when it is asked for. Edits change only the records, and EndUpdate
// writes both files anew.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/GameImages.h"

namespace ombrelia {

// The WIL file header. 60 bytes in memory; the older form stores 56 of them
// (its bytes 56-59 are then the first palette entry).
struct TWMImageHeader {
  std::array<uint8_t, 44> Title{};  // length byte and characters, rest zero
  int32_t ImageCount = 0;
  uint32_t ColorCount = 0;  // gives the bit depth
  int32_t PaletteSize = 0;
  int32_t IndexOffset = 0;  // 60-byte form only
};

class TWil : public TGameImages {
public:
  explicit TWil(const std::string& fileName);
  ~TWil() override;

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
  bool CreateFile(uint8_t aBitCount, const std::string& passWord) override;
  std::unique_ptr<TDIB> Get(int32_t index, int32_t& px, int32_t& py) const override;
  bool AutoChange(int32_t index) override;

  bool IsWritable() const override;
  const TFileStream* IndexStream() const override { return m_IndexStream.get(); }
  bool HasIndexFile() const override { return true; }
  int64_t IndexedPosition(int32_t index) const override {
    return size_t(index) < m_Positions.size() ? m_Positions[size_t(index)] : -1;
  }

  uint8_t Version() const { return btVersion; }
  const TWMImageHeader& Header() const { return FHeader; }
  const TRGBQuads& Palette() const { return RGBQuads; }
  int32_t ImageHeaderSize() const { return FImageHeaderSize; }
  // The index file's path (found beside the data file whatever its case).
  std::string IndexFileName() const;

private:
  void ReadIndex();
  std::unique_ptr<TImageData> ReadDeferredRecord(int32_t index, TMissingBytes& missing) const override;
  std::unique_ptr<TImageData> ReadImage(int32_t position, TMissingBytes& missing) const;
  // The picture of a record, its bytes read from the file when they lie
  // there; nullptr for a blank image, one the file no longer holds or one
  // larger than MaxImageBytes.
  std::unique_ptr<TDIB> ReadPicture(const TImageData& record) const;
  std::unique_ptr<TDIB> Picture(int32_t index) const override;

  uint8_t btVersion = 0;
  TWMImageHeader FHeader;
  std::unique_ptr<TFileStream> m_IndexStream;
  std::vector<int32_t> m_Positions;  // the index as read at opening
  int32_t FFileHeaderSize = 60;
  int32_t FIndexHeaderSize = 52;
  int32_t FImageHeaderSize = 16;
  TRGBQuads RGBQuads{};
};

// The 44-byte title this program writes into the headers it makes: a length
// byte, the writer's signature, zero bytes.
std::array<uint8_t, 44> WilFixedTitle();

}  // namespace ombrelia
