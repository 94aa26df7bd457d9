// What every transfer command shares: the result it hands back to the front
// end (the message to show, the image to show next, the cause of a failure),
// the progress delegate, and the bracket around library edits.
//
// Commands never throw for failures of the library or the file system: they
// catch them and return a failed result whose error names the file and the
// cause, so that the editor can log it and the command line can print it.
//
// Every long command takes an IProgress (core/Progress.h), may be nullptr:
// Begin with its total of images, Step after each, End however it ends. It
// asks Cancelled() between images; once that answers true it stops before the
// next image, writes nothing and returns a result with cancelled set (ok
// false, no message): the files on disk are byte for byte as they were before
// the command. Edits already made to the library in memory are then not in
// its files (unsaved tells).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/GameImages.h"
#include "core/Progress.h"

namespace ombrelia {

struct TTransferResult {
  bool ok = false;          // the command did what was asked
  std::string message;      // the text of the message box; empty: no message
  std::string error;        // why it failed: the file and the cause (not shown by the editor, logged)
  int32_t shown = -1;       // the number the window's view refresh takes; -1: refresh with -1
  std::optional<int32_t> selection;  // the new selected image number, when the command changes it
  bool unsaved = false;     // the library in memory holds edits its files do not have: open it again
  int32_t done = 0;         // images imported, written, trimmed ... (by command)
  int32_t skipped = 0;      // images left out without an error (refused by the library, unreadable)
  int32_t failed = 0;       // images that could not be written
  std::string path;         // the file written by a single export
  bool cancelled = false;   // the delegate stopped the command; nothing was written
};

// The former name of the progress delegate of the transfer commands.
using ITransferProgress = IProgress;

// How the formats that compress (WZL, packages) store imported or converted
// images; passed to the library calls as their btEncr0 flag.
enum class Compression : uint8_t {
  None = 0,  // "不压缩"
  Zlib = 1,  // "压缩"
};
inline uint8_t CompressionFlag(Compression compression) { return static_cast<uint8_t>(compression); }

// Lends a library a command's delegate for one operation that is the whole
// command (a password change): the library reports its images to it and
// stops when it cancels. Taken back when the scope ends.
class TLibraryProgress {
public:
  TLibraryProgress(TGameImages& library, IProgress* progress) : m_Library(library), m_Previous(library.Progress()) {
    m_Library.SetProgress(progress);
  }
  ~TLibraryProgress() { m_Library.SetProgress(m_Previous); }
  TLibraryProgress(const TLibraryProgress&) = delete;
  TLibraryProgress& operator=(const TLibraryProgress&) = delete;

private:
  TGameImages& m_Library;
  IProgress* m_Previous;
};

// Lends a library the cancel of a command's delegate for the saves, deletes
// and password changes the command runs on it, without their steps (the
// command reports its own images); taken back when the scope ends. A cancel
// there raises ECancelled with the library's files as they were.
class TLibraryCancel {
public:
  TLibraryCancel(TGameImages& library, IProgress* progress)
      : m_Library(library), m_Previous(library.Progress()), m_Cancel(progress) {
    if (progress) m_Library.SetProgress(&m_Cancel);
  }
  ~TLibraryCancel() { m_Library.SetProgress(m_Previous); }
  TLibraryCancel(const TLibraryCancel&) = delete;
  TLibraryCancel& operator=(const TLibraryCancel&) = delete;

private:
  class TCancelOnly : public IProgress {
  public:
    explicit TCancelOnly(IProgress* outer) : m_Outer(outer) {}
    bool Cancelled() override { return m_Outer && m_Outer->Cancelled(); }

  private:
    IProgress* m_Outer;
  };
  TGameImages& m_Library;
  IProgress* m_Previous;
  TCancelOnly m_Cancel;
};

// Marks r as cancelled: not ok, no message, the error saying that what (a
// file or folder) is as it was.
void SetCancelled(TTransferResult& r, const std::string& what);

// The editing bracket of a library: BeginUpdate on construction; Write runs
// the format's EndUpdate, which writes the files. Leaving the scope without
// Write (nothing changed, or an error) leaves the update state without
// writing, so the library never stays locked in it.
class TEditBracket {
public:
  TEditBracket(TGameImages& library, int32_t index) : m_Library(library) { m_Library.BeginUpdate(index); }
  ~TEditBracket() {
    if (!m_boClosed) m_Library.TGameImages::EndUpdate();
  }
  TEditBracket(const TEditBracket&) = delete;
  TEditBracket& operator=(const TEditBracket&) = delete;

  // Writes the library. False when the library cannot be written; raises
  // what the format raises for a failed write (it has left the update state
  // by then).
  bool Write() {
    m_boClosed = true;
    return m_Library.EndUpdate();
  }

private:
  TGameImages& m_Library;
  bool m_boClosed = false;
};

// "图片导入成功 ！！！" and the other texts of the commands.
namespace msg {
inline constexpr const char* kImportOk = "图片导入成功 ！！！";
inline constexpr const char* kImportFailed = "图片导入失败 ！！！";
inline constexpr const char* kExportOk = "图片导出成功 ！！！";
inline constexpr const char* kExportOkBitmapBmp = "图片导出成功！！！";
inline constexpr const char* kExportFailed = "图片导出失败 ！！！";
inline constexpr const char* kOffsetOk = "图片坐标修改成功 ！！！";
inline constexpr const char* kOffsetFailed = "图片坐标修改失败 ！！！";
inline constexpr const char* kDeleteOk = "图片删除成功 ！！！";
inline constexpr const char* kDeleteFailed = "图片删除失败 ！！！";
inline constexpr const char* kCreateOk = "创建成功 ！！！";
inline constexpr const char* kCreateFailed = "创建失败 ！！！";
inline constexpr const char* kTrimOk = "优化成功 ！！！";
inline constexpr const char* kTrimFailed = "优化失败 ！！！";
inline constexpr const char* kConvertOk = "转换成功 ！！！";
inline constexpr const char* kNeedSourceFolder = "需要设置转换的文件目录 ！！！";
inline constexpr const char* kNeedTargetFolder = "需要设置新文件的保存目录 ！！！";
inline constexpr const char* kPasswordChanged = "修改完成！！！";
}  // namespace msg

// The cause of a library that refuses edits, for TTransferResult::error.
std::string NotWritableError(const TGameImages& library);

}  // namespace ombrelia
