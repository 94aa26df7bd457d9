// Progress of long commands on standard error: a bar that redraws itself in
// place, shown only when standard error is a terminal; and the delegate of
// the long commands built on it, which answers Ctrl+C as a cancel.
#pragma once

#include <string>

#include "cli/Interrupt.h"
#include "transfers/ConvertFolder.h"

namespace ombrelia::cli {

class ProgressBar {
public:
  ProgressBar();
  ~ProgressBar();
  // Shows "label done/total" with a bar; cheap to call for every item.
  void Update(const std::string& label, long long done, long long total);
  // Ends the line of the bar.
  void Finish();
  // Wipes the bar from its line, so that a result printed to the same
  // terminal starts on a clean line; the next Update draws it again.
  void Clear();

private:
  bool m_boEnabled;
  bool m_boOpen = false;
  int m_nLastPermille = -1;
  int m_nLength = 0;  // characters on the bar's line
  std::string m_sLastLabel;
};

// The progress delegate of a long command: draws the bar with a label and
// cancels on Ctrl+C while it lives (see Interrupt.h). A folder conversion
// sets the label per file.
class BarProgress : public IConvertProgress {
public:
  explicit BarProgress(std::string label) : m_sLabel(std::move(label)) {}
  void Begin(int64_t total) override { m_Bar.Update(m_sLabel, 0, total); }
  void Step(int64_t done, int64_t total) override { m_Bar.Update(m_sLabel, done, total); }
  bool Cancelled() override { return Interrupted(); }
  void SetLabel(std::string label) { m_sLabel = std::move(label); }
  // Ends the bar's line; Clear wipes it.
  void Finish() { m_Bar.Finish(); }
  void Clear() { m_Bar.Clear(); }

private:
  std::string m_sLabel;
  ProgressBar m_Bar;
  TInterruptible m_Interruptible;
};

// The delegate of an opening: no bar, Ctrl+C as the cancel.
class InterruptProgress : public IProgress {
public:
  bool Cancelled() override { return Interrupted(); }

private:
  TInterruptible m_Interruptible;
};

// Raises InterruptedError with the result's error when the command was
// cancelled by an interrupt.
void ThrowIfInterrupted(const TTransferResult& result);

}  // namespace ombrelia::cli
