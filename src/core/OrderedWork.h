// Runs one independent step per item on several threads and hands the results
// to a serial step on the calling thread, one item after another in the
// items' order.
//
// The independent step (compressing one image, say) must not depend on the
// order in which items are worked on and must be safe to run on several
// threads at once; the serial step (appending the image to a file) runs only
// on the caller's thread, item 0 first, then item 1, and so on. Because each
// result depends only on its item and the results are taken in order, the
// outcome is the one a single thread gives, byte for byte.
//
// At most `Window` items are in flight at once (being worked on, done and
// waiting for their turn, or in the serial step), so memory stays bounded by that many results
// whatever the count of items. Items of very different sizes (images of a
// few hundred bytes beside ones of a megabyte) want a wide window, or one
// large item stalls every other worker once the few items behind it are
// done; a `Budget` then bounds the items in flight by their summed `Cost`
// instead (their bytes, say), so the window can be wide and memory still
// bounded. A single item costlier than the budget runs alone. Before each item the caller's progress
// delegate is asked whether to stop; when it answers true, ECancelled is
// raised on the caller after the workers have finished the items they hold.
// An exception thrown by the independent step for item k reaches the caller
// in its turn: items 0..k-1 are handed to the serial step first, nothing
// after k is. An exception from the serial step ends the run the same way.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/Progress.h"

namespace ombrelia {

struct TOrderedWorkOptions {
  TOrderedWorkOptions() = default;
  TOrderedWorkOptions(unsigned threads, unsigned window = 0, std::function<int64_t(int64_t)> cost = {},
                      int64_t budget = 0)
      : Threads(threads), Window(window), Cost(std::move(cost)), Budget(budget) {}
  // Worker threads; 0 means one per processor. With 1 (or one item) the
  // caller's thread does everything, with no thread started.
  unsigned Threads = 0;
  // Items in flight at most; 0 means four per worker.
  unsigned Window = 0;
  // With a Budget above 0: the items in flight cost together at most Budget
  // (Cost(item), called under a lock on any thread, must be cheap), except
  // one item alone, whatever its cost.
  std::function<int64_t(int64_t)> Cost;
  int64_t Budget = 0;
};

// Work on items whose sizes differ widely (images, picture files): with a
// window of a few items, one large item stalls the other workers as soon as
// they have done the few small ones behind it. So the window is wide and
// bounded by the bytes in flight (cost(item)), which bounds the memory of the
// results waiting for their turn too.
inline TOrderedWorkOptions ByteBoundedWork(unsigned threads, std::function<int64_t(int64_t)> cost) {
  constexpr unsigned kWindowItems = 1024;
  constexpr int64_t kBytesInFlight = int64_t(24) << 20;
  return {threads, kWindowItems, std::move(cost), kBytesInFlight};
}

// The count of workers the options give on this machine for count items.
inline unsigned OrderedWorkThreads(const TOrderedWorkOptions& options, int64_t count) {
  unsigned threads = options.Threads ? options.Threads : std::max(1u, std::thread::hardware_concurrency());
  if (count < int64_t(threads)) threads = unsigned(std::max<int64_t>(count, 1));
  return threads;
}

// work(int64_t item) -> R, called on any thread; take(int64_t item, R&&)
// called on this thread in the items' order.
template <class Work, class Take>
void RunOrdered(int64_t count, const Work& work, Take&& take, IProgress* progress = nullptr,
                TOrderedWorkOptions options = {}) {
  using Result = std::invoke_result_t<const Work&, int64_t>;
  if (count <= 0) return;
  const unsigned threads = OrderedWorkThreads(options, count);
  if (threads == 1) {
    for (int64_t i = 0; i < count; ++i) {
      CheckCancelled(progress);
      take(i, work(i));
    }
    return;
  }
  const size_t window = options.Window ? options.Window : size_t(threads) * 4;

  struct TSlot {
    std::optional<Result> Value;
    std::exception_ptr Error;
    bool Ready = false;
  };
  // Item i lives in slot i % window; the items in flight are always fewer
  // than window consecutive ones, so no two of them share a slot.
  std::vector<TSlot> slots(window);
  std::mutex mutex;
  std::condition_variable itemDone;   // a worker filled a slot
  std::condition_variable slotFreed;  // the caller emptied a slot, or the run stops
  int64_t next = 0;                   // the next item a worker takes
  int64_t taken = 0;                  // items the serial step is done with
  int64_t spent = 0;                  // the summed cost of the items in flight
  bool stop = false;
  const bool budgeted = options.Budget > 0 && options.Cost;
  std::vector<int64_t> costs(budgeted ? window : 0);
  // Whether the next item may start: the items in flight are [taken, next).
  auto mayStart = [&] {
    if (next >= taken + int64_t(window)) return false;
    if (!budgeted || next == taken) return true;
    return spent + options.Cost(next) <= options.Budget;
  };

  auto workerLoop = [&] {
    for (;;) {
      int64_t item;
      {
        std::unique_lock lock(mutex);
        slotFreed.wait(lock, [&] { return stop || next >= count || mayStart(); });
        if (stop || next >= count) return;
        item = next++;
        if (budgeted) {
          const int64_t cost = options.Cost(item);
          costs[size_t(item % int64_t(window))] = cost;
          spent += cost;
        }
      }
      std::optional<Result> value;
      std::exception_ptr error;
      try {
        value.emplace(work(item));
      } catch (...) {
        error = std::current_exception();
      }
      {
        std::lock_guard lock(mutex);
        TSlot& slot = slots[size_t(item % int64_t(window))];
        slot.Value = std::move(value);
        slot.Error = error;
        slot.Ready = true;
      }
      itemDone.notify_all();
    }
  };

  std::vector<std::thread> workers;
  // Stops and joins the workers however the caller's loop ends; a worker
  // finishes the item it holds and takes no other.
  struct TJoin {
    std::vector<std::thread>& Workers;
    std::mutex& Mutex;
    std::condition_variable& SlotFreed;
    bool& Stop;
    ~TJoin() {
      {
        std::lock_guard lock(Mutex);
        Stop = true;
      }
      SlotFreed.notify_all();
      for (std::thread& t : Workers) t.join();
    }
  } join{workers, mutex, slotFreed, stop};
  workers.reserve(threads);
  for (unsigned t = 0; t < threads; ++t) workers.emplace_back(workerLoop);

  for (int64_t i = 0; i < count; ++i) {
    CheckCancelled(progress);
    std::optional<Result> value;
    std::exception_ptr error;
    {
      std::unique_lock lock(mutex);
      TSlot& slot = slots[size_t(i % int64_t(window))];
      itemDone.wait(lock, [&] { return slot.Ready; });
      value = std::move(slot.Value);
      error = slot.Error;
      slot = TSlot{};
    }
    if (error) std::rethrow_exception(error);
    take(i, std::move(*value));
    // Only now is the item out of flight: while the serial step holds its
    // result, no worker starts the item that would take its place.
    {
      std::lock_guard lock(mutex);
      if (budgeted) spent -= costs[size_t(i % int64_t(window))];
      ++taken;
    }
    slotFreed.notify_all();
  }
}

}  // namespace ombrelia
