// A command's long work on a thread of its own, so that the window paints,
// scrolls and answers while it runs.
//
// The work is one call into the transfers given a progress delegate. The
// worker only stores its latest count; a timer on the window's thread reads
// it at the screen's rate and hands it to onProgress, so a fast loop of
// small images never floods the event queue. Cancel() makes the delegate's
// Cancelled() answer true: the transfers stop before their next image and
// leave the files as their result says. When the work has ended, onFinished
// runs on the window's thread with its result, at the timer's next tick (an
// exception the work let out becomes a failed result naming it).
//
// The job runs no event loop of its own: the caller returns to the loop it
// came from, and everything after the work goes into onFinished.
#pragma once

#include <QObject>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "core/Progress.h"
#include "transfers/Transfer.h"

namespace ombrelia::app {

class TJob : public QObject {
public:
  using TWork = std::function<TTransferResult(IProgress& progress)>;
  using TOnProgress = std::function<void(int64_t done, int64_t total)>;
  using TOnFinished = std::function<void(const TTransferResult& result)>;

  explicit TJob(TWork work, QObject* parent = nullptr);
  // A job destroyed while its work runs cancels it and waits for it;
  // onFinished is not called then.
  ~TJob() override;
  TJob(const TJob&) = delete;
  TJob& operator=(const TJob&) = delete;

  // Starts the work once; onProgress and onFinished run on this object's
  // thread. Without a thread to spare the work runs here, before Start
  // returns, and onFinished still comes from the event loop.
  void Start(TOnProgress onProgress, TOnFinished onFinished);
  // Asks the work to stop before its next step.
  void Cancel() { m_Shared->cancelled.store(true, std::memory_order_relaxed); }
  bool CancelRequested() const { return m_Shared->cancelled.load(std::memory_order_relaxed); }
  // Between Start and onFinished.
  bool Running() const { return m_boRunning; }
  // Blocks until the work has returned (onFinished still comes from the
  // event loop); for a window that closes and must not leave work behind.
  void Wait();

private:
  // What the worker and the window's thread share: counts, the cancel flag
  // and the result. Held by both, so that it outlives whichever ends first.
  struct TShared : IProgress {
    void Begin(int64_t all) override { total.store(all, std::memory_order_relaxed); }
    void Step(int64_t n, int64_t all) override {
      done.store(n, std::memory_order_relaxed);
      if (all > 0) total.store(all, std::memory_order_relaxed);
    }
    bool Cancelled() override { return cancelled.load(std::memory_order_relaxed); }
    std::atomic<int64_t> done{0}, total{0};
    std::atomic<bool> cancelled{false};
    std::atomic<bool> finished{false};  // set by the worker once result holds its result
    TTransferResult result;
  };

  void Run();
  void Ended();
  void ReportProgress();

  TWork m_Work;
  std::shared_ptr<TShared> m_Shared = std::make_shared<TShared>();
  TOnProgress m_OnProgress;
  TOnFinished m_OnFinished;
  std::thread m_Thread;
  QTimer m_ProgressTimer;
  int64_t m_nShownDone = -1, m_nShownTotal = -1;
  bool m_boRunning = false;
};

}  // namespace ombrelia::app
