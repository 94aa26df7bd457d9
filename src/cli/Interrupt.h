// Ctrl+C on the command line. While a long command runs it holds a
// TInterruptible: an interrupt (SIGINT, or SIGTERM) then only sets a flag,
// which the command's progress delegate answers as a cancel, so that the
// command stops at the next image, writes nothing half-way and the tool ends
// with the status of the signal (130 for Ctrl+C). Outside such a command an
// interrupt ends the tool at once as usual: nothing is being written then.
#pragma once

#include <stdexcept>

namespace ombrelia::cli {

// Installs the handlers; main calls it once.
void InstallInterruptHandlers();

// Whether an interrupt came while a TInterruptible was alive.
bool Interrupted();

// 128 + the number of the signal that interrupted (130 for SIGINT).
int InterruptedExitCode();

// Turns interrupts into a cancel for its lifetime.
class TInterruptible {
public:
  TInterruptible();
  ~TInterruptible();
  TInterruptible(const TInterruptible&) = delete;
  TInterruptible& operator=(const TInterruptible&) = delete;
};

// A command stopped by an interrupt; main ends with InterruptedExitCode().
class InterruptedError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

}  // namespace ombrelia::cli
