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

}  // namespace ombrelia
