// The ordered work queue: results reach the serial step in the items' order
// whatever order the workers finish in, no more than the window is ever in
// flight, a worker's exception and a cancellation stop the run at the right
// item, and the trivial counts work without threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/OrderedWork.h"

namespace ombrelia {
namespace {

// Item 0 waits until item 1 has finished on another worker, so the results
// come back out of order and the queue has to put them right. The wait has
// a time limit, so a queue that ran one item at a time fails, not hangs.
TEST(OrderedWork, HandsResultsOverInOrderWhenWorkersFinishOutOfOrder) {
  std::mutex mutex;
  std::condition_variable changed;
  bool secondDone = false;
  std::atomic<bool> overtaken{false};
  auto work = [&](int64_t i) {
    if (i == 0) {
      std::unique_lock lock(mutex);
      overtaken = changed.wait_for(lock, std::chrono::seconds(20), [&] { return secondDone; });
    } else if (i == 1) {
      {
        std::lock_guard lock(mutex);
        secondDone = true;
      }
      changed.notify_all();
    }
    return std::to_string(i * i);
  };
  std::vector<std::string> got;
  RunOrdered(200, work, [&](int64_t i, std::string&& s) {
    EXPECT_EQ(i, int64_t(got.size()));
    got.push_back(std::move(s));
  }, nullptr, {2, 3});
  EXPECT_TRUE(overtaken) << "the second item did not run beside the first";
  ASSERT_EQ(got.size(), 200u);
  for (int64_t i = 0; i < 200; ++i) EXPECT_EQ(got[size_t(i)], std::to_string(i * i));
}

// Results that cannot be copied travel too (a compressed image is a buffer
// moved from worker to caller).
TEST(OrderedWork, MovesResultsThatCannotBeCopied) {
  int64_t sum = 0;
  RunOrdered(50, [](int64_t i) { return std::make_unique<int64_t>(i); },
             [&](int64_t i, std::unique_ptr<int64_t>&& p) { sum += *p * (i + 1); }, nullptr, {2, 0});
  int64_t expected = 0;
  for (int64_t i = 0; i < 50; ++i) expected += i * (i + 1);
  EXPECT_EQ(sum, expected);
}

// Items started but not yet handed over never exceed the window, even when
// the serial step is the slow one.
TEST(OrderedWork, KeepsNoMoreThanTheWindowInFlight) {
  for (unsigned window : {1u, 2u, 5u}) {
    std::atomic<int> inFlight{0}, most{0};
    RunOrdered(300, [&](int64_t i) {
      const int now = ++inFlight;
      int seen = most.load();
      while (now > seen && !most.compare_exchange_weak(seen, now)) {
      }
      return i;
    }, [&](int64_t, int64_t&&) {
      std::this_thread::sleep_for(std::chrono::microseconds(50));
      --inFlight;
    }, nullptr, {3, window});
    EXPECT_LE(most.load(), int(window)) << "window " << window;
    EXPECT_GE(most.load(), 1);
  }
}

// With a budget, the items in flight cost at most the budget together, an
// item costlier than the whole budget still runs (alone), and the order
// holds. Costs: mostly small, every seventh item large, item 40 above the
// budget.
TEST(OrderedWork, KeepsTheCostInFlightWithinTheBudget) {
  auto cost = [](int64_t i) -> int64_t { return i == 40 ? 500 : i % 7 == 0 ? 60 : 3; };
  for (const int64_t budget : {int64_t(64), int64_t(100), int64_t(1000)}) {
    std::mutex mutex;
    int64_t spent = 0, most = 0;
    bool overBudget = false;
    std::vector<int64_t> got;
    RunOrdered(300, [&](int64_t i) {
      {
        std::lock_guard lock(mutex);
        spent += cost(i);
        most = std::max(most, spent);
        if (spent > budget && spent != cost(i)) overBudget = true;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(i % 7 == 0 ? 300 : 20));
      return i;
    }, [&](int64_t i, int64_t&& v) {
      EXPECT_EQ(v, i);
      got.push_back(v);
      std::lock_guard lock(mutex);
      spent -= cost(i);
    }, nullptr, {3, 256, cost, budget});
    EXPECT_FALSE(overBudget) << "budget " << budget;
    EXPECT_LE(most, std::max<int64_t>(budget, 500)) << "budget " << budget;
    ASSERT_EQ(got.size(), 300u) << "budget " << budget;
  }
}

// A worker's exception reaches the caller in its turn: every earlier item is
// handed over, no later one is, and the exception is the worker's own.
TEST(OrderedWork, RaisesAWorkersExceptionInItsTurn) {
  for (unsigned threads : {1u, 2u, 4u}) {
    std::vector<int64_t> got;
    try {
      RunOrdered(100, [](int64_t i) {
        if (i == 37) throw std::runtime_error("image 37 is damaged");
        return i;
      }, [&](int64_t i, int64_t&&) { got.push_back(i); }, nullptr, {threads, 4});
      ADD_FAILURE() << "no exception with " << threads << " threads";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "image 37 is damaged");
    }
    ASSERT_EQ(got.size(), 37u) << threads << " threads";
    for (int64_t i = 0; i < 37; ++i) EXPECT_EQ(got[size_t(i)], i);
  }
}

// The serial step's own exception ends the run too, with the workers joined.
TEST(OrderedWork, StopsWhenTheSerialStepThrows) {
  int handed = 0;
  EXPECT_THROW(RunOrdered(1000, [](int64_t i) { return i; },
                          [&](int64_t i, int64_t&&) {
                            ++handed;
                            if (i == 10) throw std::runtime_error("disk full");
                          }, nullptr, {2, 8}),
               std::runtime_error);
  EXPECT_EQ(handed, 11);
}

class TStopAfter : public IProgress {
public:
  explicit TStopAfter(int answers) : m_nLeft(answers) {}
  bool Cancelled() override { return m_nLeft-- <= 0; }
  int m_nLeft;
};

TEST(OrderedWork, CancelsBeforeTheNextItem) {
  for (unsigned threads : {1u, 2u}) {
    TStopAfter progress(25);
    std::atomic<int> worked{0};
    int handed = 0;
    EXPECT_THROW(RunOrdered(10000, [&](int64_t i) { ++worked; return i; },
                            [&](int64_t, int64_t&&) { ++handed; }, &progress, {threads, 6}),
                 ECancelled);
    EXPECT_EQ(handed, 25) << threads << " threads";
    EXPECT_LE(worked.load(), 25 + 6) << "workers ran on past the window";
  }
}

TEST(OrderedWork, NoItemsAndOneItem) {
  int calls = 0;
  RunOrdered(0, [&](int64_t i) { ++calls; return i; }, [&](int64_t, int64_t&&) { ++calls; });
  EXPECT_EQ(calls, 0);

  std::vector<std::string> got;
  RunOrdered(1, [](int64_t i) { return "only " + std::to_string(i); },
             [&](int64_t i, std::string&& s) { got.push_back(std::to_string(i) + ": " + s); }, nullptr, {4, 0});
  EXPECT_EQ(got, std::vector<std::string>{"0: only 0"});
  EXPECT_EQ(OrderedWorkThreads({4, 0}, 1), 1u);
}

}  // namespace
}  // namespace ombrelia
