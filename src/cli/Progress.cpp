/*
 * Draws a progress bar on one line of standard error, redrawn in place with carriage returns, and
 * only when standard error is a terminal. Update skips the redraw when neither the label nor the
 * permille has changed. Clear and Finish reset the remembered permille, so the next Update draws
 * the bar again.
 */
#include "cli/Progress.h"

#include <cstdio>

#include "core/platform/System.h"

namespace ombrelia::cli {

ProgressBar::ProgressBar() : m_boEnabled(platform::IsTerminal(platform::TStandardStream::Error)) {}

ProgressBar::~ProgressBar() { Finish(); }

void ProgressBar::Update(const std::string& label, long long done, long long total) {
  if (!m_boEnabled) return;
  // A total of 0 shows a full bar. For example, 45 of 300 gives 150 permille, and 150 * 30 / 1000
  // = 4 filled cells.
  const int permille = total > 0 ? int(done * 1000 / total) : 1000;
  if (permille == m_nLastPermille && label == m_sLastLabel) return;
  m_nLastPermille = permille;
  m_sLastLabel = label;
  constexpr int kWidth = 30;
  const int filled = permille * kWidth / 1000;
  // The count fprintf returns is kept so that Clear can cover exactly that many characters with
  // blanks.
  m_nLength = std::fprintf(stderr, "\r%-32.32s [%.*s%*s] %lld/%lld", label.c_str(), filled,
                       "##############################", kWidth - filled, "", done, total);
  std::fflush(stderr);
  m_boOpen = true;
}

void ProgressBar::Clear() {
  if (!m_boOpen) return;
  std::fprintf(stderr, "\r%*s\r", m_nLength, "");
  std::fflush(stderr);
  m_boOpen = false;
  m_nLastPermille = -1;
}

void ProgressBar::Finish() {
  if (m_boOpen) std::fputc('\n', stderr);
  m_boOpen = false;
  m_nLastPermille = -1;
}

}  // namespace ombrelia::cli

namespace ombrelia::cli {

void ThrowIfInterrupted(const TTransferResult& result) {
  if (result.cancelled) throw InterruptedError(result.error);
}

}  // namespace ombrelia::cli
