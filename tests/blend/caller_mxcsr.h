// The floating-point control states a host thread may call with: its own
// rounding (the start-up thread's flush-to-zero), rounding up, rounding down,
// and flush-to-zero with denormals-are-zero. Exception flags are clear, so a
// routine that leaves the precision flag raised by its divisions shows.
#pragma once

#include <xmmintrin.h>

#include <cstdint>

namespace fennick::test {

struct CallerMxcsr {
  const char* name;
  uint32_t value;
};

inline constexpr CallerMxcsr kCallerMxcsr[] = {
    {"nearest with flush-to-zero", 0x9F80},
    {"rounding up", 0x5F80},
    {"rounding down", 0x3F80},
    {"flush-to-zero and denormals-are-zero", 0x9FC0},
};

// Sets the MXCSR for the life of the object and puts the previous one back.
class ScopedMxcsr {
 public:
  explicit ScopedMxcsr(uint32_t value) : saved_(_mm_getcsr()) { _mm_setcsr(value); }
  ~ScopedMxcsr() { _mm_setcsr(saved_); }
  ScopedMxcsr(const ScopedMxcsr&) = delete;
  ScopedMxcsr& operator=(const ScopedMxcsr&) = delete;

 private:
  uint32_t saved_;
};

}  // namespace fennick::test
