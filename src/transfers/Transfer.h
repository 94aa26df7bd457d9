// What every transfer command shares: the result it hands back to the front
// end (the message to show, the image to show next, the cause of a failure),
// the progress delegate, and the bracket around library edits.
//
// Commands never throw for failures of the library or the file system: they
// catch them and return a failed result whose error names the file and the
// cause, so that the editor can log it and the command line can print it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/GameImages.h"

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
};

// Progress of a command on the calling thread. The editor advances its
// progress bar and processes pending window messages; the command line draws
// a bar on the terminal.
class ITransferProgress {
public:
  virtual ~ITransferProgress() = default;
  // The work starts: total steps (images).
  virtual void Begin(int64_t total) { (void)total; }
  // One more step is done.
  virtual void Step(int64_t done, int64_t total) {
    (void)done;
    (void)total;
  }
};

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
}  // namespace msg

// The cause of a library that refuses edits, for TTransferResult::error.
std::string NotWritableError(const TGameImages& library);

}  // namespace ombrelia
