// The one delegate through which every long operation reports how far it is
// and learns whether the user wants it to stop: opening a library, saving it,
// converting, importing and exporting many images, deleting, trimming all,
// changing a package's password. The editor advances a progress bar and
// answers from its cancel button, the command line draws a bar on the
// terminal and answers Ctrl+C, tests count steps and cancel at a chosen one.
//
// Every call comes on the thread that started the operation (work done on
// worker threads is reported by the starting thread), so an implementation
// needs no lock. Operations ask Cancelled() between images; once it answers
// true they stop before the next image and leave every file as it was
// before the operation began (saves write beside the old files and replace
// them only when complete, so stopping means not replacing).
#pragma once

#include <cstdint>
#include <stdexcept>

namespace ombrelia {

class IProgress {
public:
  virtual ~IProgress() = default;
  // The work starts: total steps (usually images); 0 when not known.
  virtual void Begin(int64_t total) { (void)total; }
  // done of total steps are finished.
  virtual void Step(int64_t done, int64_t total) {
    (void)done;
    (void)total;
  }
  // The work has ended, however it ended.
  virtual void End() {}
  // Whether the operation should stop at the next image.
  virtual bool Cancelled() { return false; }
};

// Raised by library operations (opening, saving, a password change) that
// stopped because their delegate asked them to. Commands of the transfer
// layer catch it and report a cancelled result instead.
class ECancelled : public std::runtime_error {
public:
  ECancelled() : std::runtime_error("cancelled") {}
};

// Raises ECancelled when the delegate (if any) asks to stop.
inline void CheckCancelled(IProgress* progress) {
  if (progress && progress->Cancelled()) throw ECancelled();
}

// One operation as its delegate (if any) sees it: Begin when made, End when
// destroyed however the operation ends. Before each image the operation
// calls Check (which raises ECancelled when the delegate asks to stop) and
// after it Done.
class TProgressRun {
public:
  TProgressRun(IProgress* progress, int64_t total) : m_Progress(progress), m_nTotal(total) {
    if (m_Progress) m_Progress->Begin(total);
  }
  ~TProgressRun() {
    if (m_Progress) m_Progress->End();
  }
  TProgressRun(const TProgressRun&) = delete;
  TProgressRun& operator=(const TProgressRun&) = delete;

  void Check() const { CheckCancelled(m_Progress); }
  void Done() {
    ++m_nDone;
    if (m_Progress) m_Progress->Step(m_nDone, m_nTotal);
  }

private:
  IProgress* m_Progress;
  int64_t m_nTotal;
  int64_t m_nDone = 0;
};

}  // namespace ombrelia
