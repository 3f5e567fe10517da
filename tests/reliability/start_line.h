// Lets threads start a piece of work at the same moment: each arrives and
// spins (yielding) until all have. Not std::latch: the waiting of the
// mingw-w64 C++ library can miss a wake-up and hang the threads for good.
#pragma once

#include <atomic>
#include <thread>

namespace fennick::test {

class StartLine {
 public:
  explicit StartLine(unsigned threads) : threads_(threads) {}
  void ArriveAndWait() {
    arrived_.fetch_add(1, std::memory_order_acq_rel);
    while (arrived_.load(std::memory_order_acquire) < threads_) std::this_thread::yield();
  }

 private:
  const unsigned threads_;
  std::atomic<unsigned> arrived_{0};
};

}  // namespace fennick::test
