// A command's work on a thread of its own: the window's thread keeps running
// while it works, its progress arrives on the window's thread, Cancel reaches
// the work through the delegate, and neither an exception nor a job destroyed
// mid-way leaves anything behind.
#include <QTest>
#include <QThread>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "app/Job.h"

using namespace ombrelia;
using namespace ombrelia::app;

namespace {

// Waits in small sleeps until the flag is set or the delegate asks to stop.
bool WaitFor(const std::atomic<bool>& flag, IProgress& progress) {
  while (!flag.load()) {
    if (progress.Cancelled()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace

class JobTest : public QObject {
  Q_OBJECT
private slots:
  void windowRunsWhileTheWorkWaitsAndProgressArrivesOnItsThread();
  void cancelReachesTheWork();
  void anExceptionBecomesAFailedResult();
  void destroyingARunningJobStopsItWithoutACallback();
};

void JobTest::windowRunsWhileTheWorkWaitsAndProgressArrivesOnItsThread() {
  // The work cannot end before a timer of the window's thread releases it.
  std::atomic<bool> released{false};
  TJob job([&](IProgress& progress) {
    progress.Begin(10);
    for (int i = 1; i <= 10; ++i) progress.Step(i, 10);
    WaitFor(released, progress);
    TTransferResult r;
    r.ok = true;
    r.done = 10;
    return r;
  });
  int ticks = 0;
  QTimer release;
  release.setInterval(2);
  connect(&release, &QTimer::timeout, [&] {
    if (++ticks == 5) released = true;
  });
  release.start();
  bool finished = false, progressOnWindowThread = true;
  int64_t lastDone = -1, lastTotal = -1;
  TTransferResult result;
  job.Start(
      [&](int64_t done, int64_t total) {
        progressOnWindowThread &= QThread::currentThread() == thread();
        lastDone = done, lastTotal = total;
      },
      [&](const TTransferResult& r) {
        finished = true;
        result = r;
      });
  QVERIFY(job.Running());
  QTRY_VERIFY(finished);
  QVERIFY(ticks >= 5);
  QVERIFY(!job.Running());
  QVERIFY(progressOnWindowThread);
  QCOMPARE(lastDone, 10);
  QCOMPARE(lastTotal, 10);
  QVERIFY(result.ok);
  QCOMPARE(result.done, 10);
}

void JobTest::cancelReachesTheWork() {
  const std::atomic<bool> never{false};
  TJob job([&](IProgress& progress) {
    TTransferResult r;
    r.cancelled = !WaitFor(never, progress);
    return r;
  });
  bool finished = false;
  TTransferResult result;
  job.Start({}, [&](const TTransferResult& r) {
    finished = true;
    result = r;
  });
  QTimer::singleShot(10, [&] { job.Cancel(); });
  QTRY_VERIFY(finished);
  QVERIFY(result.cancelled);
  QVERIFY(job.CancelRequested());
}

void JobTest::anExceptionBecomesAFailedResult() {
  TJob job([](IProgress&) -> TTransferResult { throw std::runtime_error("disk on fire"); });
  bool finished = false;
  TTransferResult result;
  job.Start({}, [&](const TTransferResult& r) {
    finished = true;
    result = r;
  });
  QTRY_VERIFY(finished);
  QVERIFY(!result.ok);
  QVERIFY2(result.error.find("disk on fire") != std::string::npos, result.error.c_str());
}

void JobTest::destroyingARunningJobStopsItWithoutACallback() {
  const std::atomic<bool> never{false};
  std::atomic<bool> stopped{false};
  bool called = false;
  {
    TJob job([&](IProgress& progress) {
      WaitFor(never, progress);
      stopped = true;
      return TTransferResult{};
    });
    job.Start({}, [&](const TTransferResult&) { called = true; });
  }
  QVERIFY(stopped);
  QTest::qWait(20);  // a queued end, had one been left, would run here
  QVERIFY(!called);
}

QTEST_MAIN(JobTest)
#include "JobTest.moc"
