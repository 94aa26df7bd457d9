// Objects that cost much to make (a compressor and its state), kept for
// reuse by whichever thread needs one next: Take hands out a free one or
// makes a new one, and the holder gives it back when it goes. A
// thread-local object per thread would need no lock, but the thread-local
// storage of MinGW's threads is freed before the objects in it are
// destroyed, and a thread ending with one crashes there.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

namespace ombrelia {

template <typename T>
class TReusePool {
public:
  class THeld {
  public:
    THeld(TReusePool& pool, std::unique_ptr<T> object) : m_Pool(pool), m_Object(std::move(object)) {}
    THeld(const THeld&) = delete;
    THeld& operator=(const THeld&) = delete;
    ~THeld() { m_Pool.GiveBack(std::move(m_Object)); }
    T& operator*() const { return *m_Object; }
    T* operator->() const { return m_Object.get(); }

  private:
    TReusePool& m_Pool;
    std::unique_ptr<T> m_Object;
  };

  THeld Take() {
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      if (!m_Free.empty()) {
        std::unique_ptr<T> object = std::move(m_Free.back());
        m_Free.pop_back();
        return THeld(*this, std::move(object));
      }
    }
    return THeld(*this, std::make_unique<T>());
  }

private:
  void GiveBack(std::unique_ptr<T> object) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Free.push_back(std::move(object));
  }

  std::mutex m_Mutex;
  std::vector<std::unique_ptr<T>> m_Free;
};

}  // namespace ombrelia
