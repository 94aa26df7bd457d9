/*
 * Handles SIGINT and SIGTERM: while any TInterruptible lives, the armed count is above zero and a
 * signal is only recorded; otherwise the default action is restored and the signal raised again,
 * ending the tool.
 */
#include "cli/Interrupt.h"

#include <atomic>
#include <csignal>

namespace ombrelia::cli {
namespace {

// Lock-free atomics: safe to touch from a signal handler.
std::atomic<int> g_nArmed{0};
std::atomic<int> g_nSignal{0};

void OnInterrupt(int signal) {
  if (g_nArmed.load() > 0) {
    g_nSignal.store(signal);
    return;
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

void InstallInterruptHandlers() {
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
}

bool Interrupted() { return g_nSignal.load() != 0; }

int InterruptedExitCode() { return 128 + (g_nSignal.load() != 0 ? g_nSignal.load() : SIGINT); }

TInterruptible::TInterruptible() { g_nArmed.fetch_add(1); }

TInterruptible::~TInterruptible() { g_nArmed.fetch_sub(1); }

}  // namespace ombrelia::cli
