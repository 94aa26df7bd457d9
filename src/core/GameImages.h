// The abstract image library: an ordered list of image records numbered from 0,
// each standing for the image exactly in its stored form (the format's image
// header followed by its pixel bytes), the table of operations every format
// implements, and the editing protocol shared by all formats.
//
// Reading: opening reads the library's header and its index, nothing per
// image. An image's header is read on the first use of that image (any
// reading call, from any thread) and kept; a record read from the file keeps
// its header in memory and the place of the rest in the open file, whose
// bytes are read by position when the image is asked for (ReadRecordBytes).
// The answers are those of reading every header at opening, whatever the
// order images are asked for (see TMissingBytes). A file cut short or
// rewritten by another program while the library is open gives damaged
// images from then on: a read that comes up short is a damaged image (a
// header read short, a blank one that a save cannot write), never a read
// past what was checked. Records made or changed by an edit hold all their bytes until
// the save that writes them.
//
// Editing protocol: BeginUpdate(index) places the cursor for Insert and
// Replace (-1 when only Add or AutoChange follow); any number of Add, Insert,
// Replace or AutoChange calls change the records in memory; EndUpdate writes
// the library files anew. Delete and Fill bracket themselves. SetPoint writes
// one offset to the file at once and needs no bracket.
//
// Files: opening reads and never writes (a package's old-header upgrade
// aside, which is written only when the file can be), so a library on a
// read-only medium, in a read-only folder or marked read-only opens and shows
// every image. A write opens the files for writing only when it happens:
// EndUpdate (and so Delete and Fill), SetPoint and a package's ChangePassword
// raise EFileError, whose message names the file, when a file is read-only
// (for EndUpdate also when its folder is), and leave every file as it was.
//
// Ownership: a bitmap returned by Get belongs to the caller; the graphic
// returned by GetBitmap belongs to the library and stays valid until the next
// GetBitmap call or Finalize.
//
// Threads: the calls that only read the library (Get, GetPoint, StretchBlt,
// StoredSize, StorageOf, ReadRecordBytes, a format's GetImageInfo and the
// properties) may run on several threads at once: they change nothing, read
// files only by position and build their results anew. So may EncodeImage
// and ConvertRecord, which make a record without adding it. GetBitmap is the exception: it
// keeps its graphic in the library, so it belongs to one thread (the
// window's). Everything else (Initialize, Finalize, the editing protocol,
// Delete, Fill, AutoChange, SetPoint, CreateFile, a package's password calls)
// changes the library and excludes every other call, reads included; the
// caller guarantees that (the editor's busy flag keeps other commands and
// the batch export workers out while an edit runs). The library's only lock
// guards the first read of an image's header, which two readers may ask for
// at once; an image read before costs one atomic load.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/Dib.h"
#include "core/FileStream.h"
#include "core/KeptFiles.h"
#include "core/LibraryLimits.h"
#include "core/Progress.h"

namespace ombrelia {

// An edit refused because a file of the library is no longer the one it
// opened: another program changed, replaced or removed it since, and a save
// from what the library holds would lose that change.
class EChangedOnDisk : public EFileError {
public:
  using EFileError::EFileError;
};

enum TImageType : uint8_t { t_Wil = 0, t_Wis = 1, t_Wzl = 2, t_Quilbrent = 3 };

// One image record. An empty slot (made by Fill) has no bytes; each format
// writes it as its own blank image.
struct TImageData {
  bool boCompression = false;
  int32_t HeaderSize = 0;  // bytes at the start of the record forming the image header
  int32_t DataSize = 0;    // bytes of the record: header plus pixel bytes
  int32_t OffSet = 0;      // position in the data file as of the last read or write
  // All DataSize bytes for a record held in memory; only the HeaderSize
  // bytes of the image header for a record lying in the file (boInFile).
  std::unique_ptr<uint8_t[]> Image;
  // The record's bytes lie in the library's open file at OffSet: the first
  // FileBytes of them; those after read as zeros (a damaged record reaching
  // past the end of its file at opening).
  bool boInFile = false;
  int32_t FileBytes = 0;

  // A record with a buffer of dataSize bytes whose content is not yet set.
  static std::unique_ptr<TImageData> Allocate(int32_t headerSize, int32_t dataSize);
  // A record of dataSize bytes lying at position in a file of fileSize
  // bytes, keeping in memory only its image header, whose headerSize stored
  // bytes (zeros past the end of the file) are given.
  static std::unique_ptr<TImageData> InFile(const uint8_t* storedHeader, int64_t fileSize, int64_t position,
                                            int32_t headerSize, int32_t dataSize);
  bool IsEmptySlot() const { return !Image || DataSize <= 0; }
  // After a save that wrote the record at position: it now lies in the new
  // file, and a record held in memory drops all but its header.
  void MovedToFile(int32_t position);
};

// A record with all its bytes in memory, for reading: the library's own
// record when it holds them, or a copy read from the file. Empty (false)
// when the file no longer holds the bytes it held at opening.
class TRecordBytes {
public:
  TRecordBytes() = default;
  explicit TRecordBytes(const TImageData* held) : m_pRecord(held) {}
  explicit TRecordBytes(std::unique_ptr<TImageData> read) : m_Owned(std::move(read)), m_pRecord(m_Owned.get()) {}
  explicit operator bool() const { return m_pRecord != nullptr; }
  const TImageData& operator*() const { return *m_pRecord; }
  const TImageData* operator->() const { return m_pRecord; }
  const TImageData* get() const { return m_pRecord; }

private:
  std::unique_ptr<TImageData> m_Owned;
  const TImageData* m_pRecord = nullptr;
};
using pTImageData = TImageData*;

// The zeros a library may still take for record bytes past the end of its
// file: kMaxMissingBytes for all its records together, spent in index order.
class TMissingBytes {
public:
  explicit TMissingBytes(int64_t fileSize);
  // Whether a record of dataSize bytes at position may be read, what lies
  // past the end of the file (all of it at a negative position) reading as
  // zeros; takes those zeros from the budget when it may. Never for a record
  // larger than a record can be (2 GB).
  bool Take(int64_t position, int64_t dataSize);
  int64_t FileSize() const { return m_nFileSize; }
  // Whether a record asked for zeros (given or refused): its answer then
  // depends on what the records before it took.
  bool ReachedPastEnd() const { return m_bReachedPastEnd; }

private:
  int64_t m_nFileSize;
  int64_t m_nLeft;
  bool m_bReachedPastEnd = false;
};

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// What opening found wrong with a library (TGameImages::Diagnose).
struct TLibraryDamage {
  enum TKind {
    dkSound,       // nothing wrong was seen
    dkDamaged,     // readable, but images are missing or lie past the end of the file
    dkUnreadable,  // cannot be a library of its kind: refuse it
  };
  TKind kind = dkSound;
  std::string cause;  // what is wrong, in a few words ("" when sound)
};

// How one image of a library is stored, as its own header says.
struct TStoredImageFormat {
  // A package's image layout as a number from 1 (its layout byte + 1); 0 in
  // formats with one layout.
  int layout = 0;
  // The depth the image's format code decodes to; 0 when the image has no
  // header or its code names no depth that can be decoded.
  int bitCount = 0;
  // Whether the pixel block is compressed; none where the layout keeps no
  // such flag per image.
  std::optional<bool> compressed;
};

class TGameImages;
using TNotifyEvent = std::function<void(TGameImages&)>;

// Each format's destructor runs its own Finalize (a base destructor cannot
// reach the format's override).
class TGameImages {
public:
  TGameImages(const std::string& fileName, TImageType imageType);
  virtual ~TGameImages();
  TGameImages(const TGameImages&) = delete;
  TGameImages& operator=(const TGameImages&) = delete;

  // The operations of every format, in slot order.
  // The record of a picture in this library's format. It changes nothing in
  // the library (only reads its settings: depth, key), so an import may run
  // it on several threads at once while nothing edits the library.
  /* 0 */ virtual std::unique_ptr<TImageData> EncodeImage(TDIB& source, int32_t x, int32_t y, uint8_t btEncr0,
                                                          const TDIB* alpha);
  // One thread only (see above): the graphic stays in the library.
  /* 1 */ virtual TDIB* GetBitmap(int32_t index);
  /* 2 */ virtual TPoint GetPoint(int32_t index) const = 0;
  /* 3 */ virtual void SetPoint(int32_t index, const TPoint& value);
  /* 4 */ virtual std::unique_ptr<TDIB> FillDIB() const;
  /* 5 */ virtual void Initialize();
  /* 6 */ virtual void Finalize();
  /* 7 */ virtual void BeginUpdate(int32_t index);
  // Writes the library files from the records. Returns false, writing
  // nothing, when the library cannot be written (see IsWritable).
  /* 8 */ virtual bool EndUpdate();
  // Appends the record made by ConvertRecord.
  /* 9 */ virtual void Convert(const TImageData* sourceImageData, TGameImages& gameImages, uint8_t btEncr0);
  // The record this library stores for a record of another library
  // (gameImages, one of its Record's): the work of a conversion per image,
  // compression included. It changes neither library and reads the source
  // by position only, so a conversion may run it on several threads at once
  // (while nothing edits either library). nullptr where the format converts
  // nothing.
  virtual std::unique_ptr<TImageData> ConvertRecord(const TImageData* sourceImageData, const TGameImages& gameImages,
                                                    uint8_t btEncr0) const;
  // Where this library stores a record of another library with its pixel
  // bytes as they are (no compression; WIL rows as a WZL raw block or as the
  // raw block of a newer package): the record ConvertRecord would make, but
  // holding only its own image header (HeaderSize bytes; DataSize is the
  // whole record's), so that AppendCopiedRecord can copy the pixel bytes from
  // file to file. nullptr for every other record (ConvertRecord then does
  // the work); changes nothing, as ConvertRecord.
  virtual std::unique_ptr<TImageData> ConvertedHead(const TImageData* sourceImageData, const TGameImages& gameImages,
                                                    uint8_t btEncr0) const;
  // Makes new empty library files at FileName() (each format with a writer
  // makes its own; the base makes nothing and returns false).
  /* 10 */ virtual bool CreateFile(uint8_t aBitCount, const std::string& passWord);
  /* 11 */ virtual std::unique_ptr<TDIB> Get(int32_t index, int32_t& px, int32_t& py) const;
  /* 12 */ virtual bool Add(TDIB& source, int32_t x, int32_t y, uint8_t btEncr0, const TDIB* alpha);
  /* 13 */ virtual bool Delete(int32_t startIndex, int32_t stopIndex, const TNotifyEvent& notifyEvent = {});
  /* 14 */ virtual bool Fill(int32_t startIndex, int32_t stopIndex, const TNotifyEvent& notifyEvent = {});
  /* 15 */ virtual bool Replace(int32_t index, TDIB& source, int32_t x, int32_t y, uint8_t btEncr0,
                                const TDIB* alpha);
  /* 16 */ virtual bool Insert(int32_t index, TDIB& source, int32_t x, int32_t y, uint8_t btEncr0,
                               const TDIB* alpha);
  // Moves images first to last so that the first of them becomes image `to`
  // of the result (0 <= to <= count - their number); the images between
  // close the gap. The records move as they are: no image is encoded again.
  // Saves as Delete does; false, changing nothing, for a range or place
  // outside the library or a library that cannot be written.
  bool Move(int32_t first, int32_t last, int32_t to);
  // Add, Insert and Replace of a record that EncodeImage made beforehand (an
  // import encodes pictures on several threads and stores them here in
  // order): the same checks and effects, without the encoding. nullptr (a
  // picture EncodeImage refused) stores nothing and returns false.
  bool AddRecord(std::unique_ptr<TImageData> record);
  bool InsertRecord(std::unique_ptr<TImageData> record);
  bool ReplaceRecord(std::unique_ptr<TImageData> record);
  /* 17 */ virtual bool AutoChange(int32_t index);
  /* 18 */ virtual void AutoChangeAll();

  // Writing a new library straight into its own files, one image at a
  // time, for a conversion that makes the library under a name nobody else
  // uses meanwhile: BeginAppend(count) on a library just made by CreateFile
  // and opened, then count AppendRecord calls, then EndAppend, which writes
  // the index and the header. Memory keeps only the image headers. False
  // from BeginAppend: the format cannot; AppendRecord then keeps the records
  // in memory and EndUpdate (after BeginUpdate) writes them.
  virtual bool BeginAppend(int32_t count);
  // Appends a record (from ConvertRecord or EncodeImage; nullptr appends an
  // empty slot). The serial step of a conversion: one thread, in image order.
  void AppendRecord(std::unique_ptr<TImageData> record);
  // Appends the record whose head ConvertedHead made for source (one of
  // gameImages' records): the head, then source's bytes after its own image
  // header, copied from gameImages' file without passing through memory when
  // the target is written straight into its file. What AppendRecord of
  // ConvertRecord's record appends, byte for byte: an image the source's
  // file no longer holds (cut short since opening) becomes an empty slot.
  void AppendCopiedRecord(std::unique_ptr<TImageData> head, const TImageData& source, const TGameImages& gameImages);
  virtual void EndAppend();

  // What is wrong with the library as opened, from what opening read (the
  // header, the index, the size of the files) and the image header of the
  // last image in the file: a count in the header that its files could not
  // hold or a missing index file make it unreadable; a header that counts
  // other images than the index holds, or images the file was cut short
  // before, damaged. Both front ends report it the same way.
  virtual TLibraryDamage Diagnose() const;

  // The files the library has open on disk: its data file and, for a format
  // with one, its index file (none for a library read from memory).
  std::vector<std::filesystem::path> OpenedFiles() const;
  // Changes made by other programs: the library remembers its files as it
  // opened them (and as its own saves and offsets left them). The path of
  // the first file that another program has changed, replaced or removed
  // since; "" when every file is as the library left it.
  std::string ChangedOnDisk() const;
  // Raises EChangedOnDisk naming that file. Every edit makes this check
  // before it changes anything (BeginUpdate, and so Delete and Fill;
  // SetPoint; a package's password change) and again just before its save
  // puts new files in place.
  void CheckUnchangedOnDisk() const;

  // Whether edits can be written back: the library is open and its format has
  // a writer with every file it needs. A library that cannot be written
  // refuses every edit (Add, Insert, Replace, Delete, Fill, AutoChange return
  // false and change nothing), so that an edit never ends in a rewrite that
  // would drop images the library could not read.
  virtual bool IsWritable() const { return false; }
  // Whether the format stores each image at its own depth (WZL, newer
  // packages), so that an imported picture keeps its depth instead of being
  // brought to the library's.
  virtual bool KeepsPictureDepth() const { return false; }
  // Bytes the image takes in the data file (header and pixel data).
  virtual int64_t StoredSize(int32_t index) const;
  // How the image's pixels are stored: "none", "rle" or "zlib"; "" for an
  // empty slot or an invalid index.
  virtual std::string StorageOf(int32_t index) const;
  // A short name of the format for display ("WIL", "WIS", ...).
  virtual std::string FormatName() const;
  // How image index is stored, in formats whose images each carry their own
  // format (WZL, packages); nothing in the others, where the library's depth
  // holds for every image, and nothing where the format has nothing to say.
  virtual std::optional<TStoredImageFormat> StoredImageFormat(int32_t) const { return std::nullopt; }
  // Whether the library is protected by a password that can be changed.
  virtual bool TakesPassword() const { return false; }

  // Draws image index as a thumbnail into a box of width x height: returns
  // the scaled picture and sets width and height to the drawn size. The
  // picture has 32 bits per pixel: blue, green, red and an alpha byte (not
  // premultiplied); pixels whose raw value is 0 come out as 0, fully
  // transparent, and images with an alpha plane carry it in the alpha byte. A picture smaller than the box is never enlarged. Nothing is
  // drawn (nullptr, sizes unchanged) for an image that cannot be read.
  std::unique_ptr<TDIB> StretchBlt(int32_t index, int32_t& width, int32_t& height) const;

  // The most bytes an image's decoded pixels (colours and alpha plane) may
  // take: every reading call reports a larger image as damaged (as one that
  // cannot be read) without decoding it. kDefaultMaxImageBytes unless set.
  void SetMaxImageBytes(int64_t bytes) { m_nMaxImageBytes = bytes; }
  int64_t MaxImageBytes() const { return m_nMaxImageBytes; }

  // Properties.
  const std::string& FileName() const { return FFileName; }
  // The images the library holds: those its index places (WIS: those
  // found in the file), never more than its records, whatever count a
  // damaged header claims. Every loop over the images goes up to it.
  int32_t ImageCount() const { return FImageCount; }
  // The count the file's header claims (as read at opening; after a save,
  // the count written). A damaged or lying header makes it differ from
  // ImageCount, which a front end may report.
  int64_t HeaderImageCount() const { return m_nHeaderImageCount; }
  TImageType ImageType() const { return FImageType; }
  int32_t BitCount() const { return FBitCount; }
  bool Initialized() const { return FInitialized; }
  bool DenyReadWrite() const { return FDenyReadWrite; }
  int32_t RecordCount() const { return int32_t(m_Images.size()); }
  // Image index's record as the index and its header describe it: sizes,
  // position, storage and the image header; its pixel bytes may still lie in
  // the file (ReadRecordBytes gives them).
  const TImageData* Record(int32_t index) const {
    return ValidRecordIndex(index) ? &LoadedRecord(index) : nullptr;
  }
  // All bytes of a record of this library (one of Record's), read by
  // position from the open file when they lie there; any thread may call it.
  // Empty when the file was cut short since opening.
  TRecordBytes ReadRecordBytes(const TImageData& record) const;

  TNotifyEvent FOnBeginRead, FOnRead, FOnEndRead;

  // The delegate of the long operations that follow (not owned; nullptr for
  // none): Initialize, every EndUpdate, Delete, Fill and a package's
  // ChangePassword report each image to it and ask it before each image
  // whether to stop. A stopped operation raises ECancelled: an open leaves the
  // library not initialised, a save or a password change leaves every file as
  // it was (Delete and Fill also put the records back as they were).
  void SetProgress(IProgress* progress) { m_Progress = progress; }
  IProgress* Progress() const { return m_Progress; }

protected:
  // Leaves the update state however a format's EndUpdate ends, also when
  // writing raised an error.
  class TEndUpdateGuard {
  public:
    explicit TEndUpdateGuard(TGameImages& library) : m_Library(library) {}
    ~TEndUpdateGuard() { m_Library.TGameImages::EndUpdate(); }
    TEndUpdateGuard(const TEndUpdateGuard&) = delete;
    TEndUpdateGuard& operator=(const TEndUpdateGuard&) = delete;

  private:
    TGameImages& m_Library;
  };

  // After an append: starts the write-back of what lies well behind the
  // writer's buffer, a few megabytes at a time, so that EndAppend's sync
  // finds little left.
  void StartAppendedWriteBack();
  bool ValidRecordIndex(int32_t index) const { return index >= 0 && index < int32_t(m_Images.size()); }
  // The library's open files (its data file, its index file): takes their
  // state as they are now, after opening or after a write of the library's
  // own, so that only other programs' changes count as changes.
  void RememberFiles();
  virtual const TFileStream* IndexStream() const { return nullptr; }
  // The position in the data file that the index gives image index (a
  // valid index), without reading the image; -1 for an empty slot or a
  // format whose index holds no positions.
  virtual int64_t IndexedPosition(int32_t) const { return -1; }
  // Whether the format keeps its index in a file of its own, which the
  // library then cannot be read without.
  virtual bool HasIndexFile() const { return false; }
  // After opening or a save: the header claimed headerCount images, and the
  // library holds its records.
  void SetImageCounts(int64_t headerCount) {
    m_nHeaderImageCount = headerCount;
    FImageCount = int32_t(m_Images.size());
  }

  // Reads n bytes of record's pixel data (the bytes after its image header),
  // starting from bytes in, into dest: from memory when the record holds its
  // bytes, else by position from the open file, with zeros for the bytes
  // past those the file held at opening. So an image is decoded straight
  // into its bitmap, never held twice. False when the file no longer holds
  // them (cut short since opening) or cannot be read.
  bool ReadRecordPixels(const TImageData& record, int64_t from, uint8_t* dest, size_t n) const;

  // Headers read on first use. A format's opening makes count records
  // (m_Images holds count empty pointers) whose headers are read by
  // ReadDeferredRecord, in a file of fileSize bytes at opening.
  void DeferRecords(int32_t count, int64_t fileSize);
  // Record index's header read as opening reads it, its image taking from
  // missing any zeros it needs past the end of the file.
  virtual std::unique_ptr<TImageData> ReadDeferredRecord(int32_t index, TMissingBytes& missing) const;
  // Record index (a valid index), its header read on first use; any thread.
  // The reads of the formats go through it, never through m_Images.
  const TImageData& LoadedRecord(int32_t index) const {
    if (m_bAllLoaded.load(std::memory_order_acquire) || size_t(index) >= m_nDeferred ||
        m_Loaded[size_t(index)].load(std::memory_order_acquire))
      return *m_Images[size_t(index)];
    return LoadRecord(index);
  }
  // Reads every header not read yet, in index order. Every call that changes
  // m_Images (the edits, SetPoint, a password change) makes it first.
  void LoadAllRecords() const;
  void FireEvent(const TNotifyEvent& event) {
    if (event) event(*this);
  }
  // The graphic GetBitmap shows for image index, made anew; nullptr where
  // GetBitmap gives nothing. StretchBlt draws from it on any thread.
  virtual std::unique_ptr<TDIB> Picture(int32_t index) const;
  // Replaces Source (the graphic GetBitmap hands out) and returns it.
  TDIB* SetSource(std::unique_ptr<TDIB> graphic) {
    Source = std::move(graphic);
    return Source.get();
  }

  std::unique_ptr<TFileStream> m_FileStream;
  // The data file's writer between BeginAppend and EndAppend.
  std::unique_ptr<TBufferedWriter> m_Appender;
  // Where the appended bytes whose write-back has not been started begin.
  int64_t m_nWriteBackFrom = 0;
  std::vector<std::unique_ptr<TImageData>> m_Images;
  int32_t m_nIndex = -1;
  int32_t m_nSize = 0;  // bytes (with index entries) added since BeginUpdate
  std::unique_ptr<TDIB> SpaceDIB;
  bool FDenyReadWrite = false;
  std::string FFileName;
  int32_t FImageCount = 0;
  int64_t m_nHeaderImageCount = 0;
  TImageType FImageType;
  int32_t FBitCount = 8;
  bool FInitialized = false;
  std::unique_ptr<TDIB> Source;
  IProgress* m_Progress = nullptr;
  int64_t m_nMaxImageBytes = kDefaultMaxImageBytes;

private:
  const TImageData& LoadRecord(int32_t index) const;
  void LoadAllRecordsLocked() const;
  void ForgetDeferredRecords();

  // The headers read so far: m_Loaded[i] (for i below m_nDeferred) tells
  // that m_Images[i] holds its record; m_bAllLoaded that every record is
  // there. Loading takes m_LoadMutex; a record once loaded stays.
  mutable std::mutex m_LoadMutex;
  std::unique_ptr<std::atomic<bool>[]> m_Loaded;
  size_t m_nDeferred = 0;
  mutable std::atomic<bool> m_bAllLoaded{true};
  int64_t m_nDeferredFileSize = 0;

  // The files as RememberFiles found them (nothing: the file was missing).
  std::vector<std::pair<std::filesystem::path, std::optional<TFileState>>> m_OpenedFiles;
};

}  // namespace ombrelia
