// The password-protected package (".Pak"): one file holding a signature, an
// enciphered file header, an enciphered index and the image blocks, whose
// 16-byte (newer layout) or 12-byte (older layout) image headers are
// enciphered with the package key made from the password; pixel blocks are
// plain, raw or compressed. Opening reads the index; a block's header is
// read on the first use of its image and the block when the image is asked
// for. EndUpdate writes the file
// anew, copying the unchanged blocks from the old file.
//
// Opening: construct, then rounds of InputPassWord and CheckPassword until
// CheckPassword accepts the password, then Initialize.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/GameImages.h"
#include "formats/PackageCipher.h"
#include "formats/PakHeader.h"
#include "formats/PakLayouts.h"

namespace ombrelia {

class TQuilbrent : public TGameImages {
public:
  explicit TQuilbrent(const std::string& fileName, const TPackageSecrets& secrets = {},
                      const std::string& codePage = "GBK");
  ~TQuilbrent() override;

  // Reads the package from the given stream (a file held in memory:
  // TFileStream::InMemory) in place of its file; call before CheckPassword.
  void UseStream(std::unique_ptr<TFileStream> file) { m_FileStream = std::move(file); }

  // Derives the key of a password; the file is not touched.
  void InputPassWord(const std::string& passWord);
  // Opens the file when needed, reads and deciphers the header and checks the
  // key of the last InputPassWord. True when the password is right.
  bool CheckPassword();
  // Whether the file's header can take a password at all: its check code
  // has the length of a check text (or is absent from an old version-0
  // package that still carries its key). A file whose signature or header is
  // damaged, or that is no package, refuses every password; opening it
  // reports the damage instead of asking for one password after another.
  // Opens the file when needed, as CheckPassword.
  bool HoldsPasswordCheck();
  // Re-enciphers the package for a new password (the default one when empty)
  // and writes it anew, after copying it to FileName + ".bak" when boBack.
  // False, with nothing changed, when the library is not open or the backup
  // cannot be made. A change stopped through the progress delegate raises
  // ECancelled with the package, its backup and the records unchanged.
  bool ChangePassword(const std::string& sNewPassword, bool boBack);

  std::unique_ptr<TImageData> EncodeImage(TDIB& source, int32_t x, int32_t y, uint8_t btEncr0,
                                          const TDIB* alpha) override;
  TDIB* GetBitmap(int32_t index) override;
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
  // Newer layout only: the index, ahead of the blocks, takes count entries.
  bool BeginAppend(int32_t count) override;
  void EndAppend() override;
  std::unique_ptr<TDIB> Get(int32_t index, int32_t& px, int32_t& py) const override;
  bool AutoChange(int32_t index) override;
  void AutoChangeAll() override {}

  bool IsWritable() const override;
  std::string StorageOf(int32_t index) const override;
  bool KeepsPictureDepth() const override { return m_bfType != 0; }
  // The older layout stores every image at the package's depth, uncompressed
  // or not by a block type the status does not show.
  std::optional<TStoredImageFormat> StoredImageFormat(int32_t index) const override;
  bool TakesPassword() const override { return true; }

  // The deciphered image header of image index (16 bytes in the newer layout,
  // 12 in the older), or nothing for an empty slot, an invalid index, a
  // package that is not open or one in the middle of an update.
  std::optional<std::vector<uint8_t>> GetImageInfo(int32_t index) const;

  uint8_t LayoutType() const { return m_bfType; }
  uint8_t Version() const { return m_btQuilbrent; }
  const TPakFileHeader& Header() const { return FHeader; }
  bool PasswordAccepted() const { return m_boAccepted; }
  // Where image data may begin: right after the header area of the version.
  int32_t DataStart() const;

private:
  TPakDecoded Decode(const TImageData& record) const;
  std::unique_ptr<TDIB> Picture(int32_t index) const override;
  std::vector<uint8_t> DecipheredHeader(const TImageData& record) const;
  std::unique_ptr<TImageData> ReadDeferredRecord(int32_t index, TMissingBytes& missing) const override;
  int64_t IndexedPosition(int32_t index) const override;
  std::unique_ptr<TImageData> ReadRecord(int32_t position, int32_t pixelBlockLength, TMissingBytes& missing) const;
  // Writes the whole package into out, in the order of its layout, and
  // returns the new position of every record. headersAsInFile: the image
  // headers in memory are those in the file (not after a password change).
  std::vector<int32_t> WritePackage(TFileStream& out, TProgressRun& progress, bool headersAsInFile);
  void WriteHeader(TFileStream& out);
  std::vector<int32_t> WriteIndex(TFileStream& out, int64_t position);
  std::vector<int32_t> WriteImageBlocks(TFileStream& out, int64_t position, TProgressRun& progress,
                                        bool headersAsInFile);
  // Rewrites the package through a file beside it that replaces it when
  // complete; a backup written beforehand replaces its old version right
  // before the package does.
  void RewriteFile(TReplacementFile* backup = nullptr, bool headersAsInFile = true);

  TPackageSecrets m_Secrets;
  std::string m_sCodePage;
  uint8_t m_bfType = 0;
  uint8_t m_btQuilbrent = 0;
  TPakFileHeader FHeader;
  TFileHeaderInfo FHeaderInfo;
  std::array<uint8_t, 5> m_RawSignature{};  // the first 5 bytes of a version-0 file
  TPackageKey FKey;                          // FKeyData and FChain of the last password given
  bool m_boAccepted = false;
  bool m_bIndexCut = false;  // the index held fewer entries than the header counts: no edits
  int32_t m_nAppendCount = 0;  // the entries BeginAppend left room for
  std::vector<uint8_t> m_Index;  // the deciphered index as read at opening
};

}  // namespace ombrelia
