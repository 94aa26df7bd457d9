#include "app/Job.h"

#include <exception>
#include <string>
#include <system_error>
#include <utility>

namespace ombrelia::app {

namespace {

// About one repaint of a 60 Hz screen.
constexpr int kProgressIntervalMs = 16;

}  // namespace

TJob::TJob(TWork work, QObject* parent) : QObject(parent), m_Work(std::move(work)) {
  m_ProgressTimer.setInterval(kProgressIntervalMs);
  connect(&m_ProgressTimer, &QTimer::timeout, this, [this] {
    ReportProgress();
    if (m_Shared->finished.load(std::memory_order_acquire)) Ended();
  });
}

TJob::~TJob() {
  if (m_Thread.joinable()) {
    Cancel();
    m_Thread.join();
  }
}

void TJob::Start(TOnProgress onProgress, TOnFinished onFinished) {
  if (m_boRunning || m_Thread.joinable()) return;
  m_OnProgress = std::move(onProgress);
  m_OnFinished = std::move(onFinished);
  m_boRunning = true;
  m_ProgressTimer.start();
  try {
    m_Thread = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    Run();
  }
}

void TJob::Run() {
  TShared& shared = *m_Shared;
  try {
    shared.result = m_Work(shared);
  } catch (const std::exception& e) {
    shared.result = TTransferResult{};
    shared.result.error = std::string("the work stopped: ") + e.what();
  }
  // The timer of the window's thread sees it at its next tick and ends the
  // job there (joining this thread): no event crosses the threads, so all
  // the two share is the atomics and the join.
  shared.finished.store(true, std::memory_order_release);
}

void TJob::Wait() {
  if (m_Thread.joinable()) m_Thread.join();
}

void TJob::Ended() {
  m_ProgressTimer.stop();
  Wait();
  ReportProgress();
  m_boRunning = false;
  // The callback may delete this job: nothing of it is used afterwards.
  const TOnFinished finished = std::move(m_OnFinished);
  if (finished) finished(m_Shared->result);
}

void TJob::ReportProgress() {
  const int64_t done = m_Shared->done.load(std::memory_order_relaxed);
  const int64_t total = m_Shared->total.load(std::memory_order_relaxed);
  if (done == m_nShownDone && total == m_nShownTotal) return;
  m_nShownDone = done;
  m_nShownTotal = total;
  if (m_OnProgress) m_OnProgress(done, total);
}

}  // namespace ombrelia::app
