// Pieces shared by the resampling routine tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "frame/cpu_features.h"
#include "frame/registration.h"
#include "support/guarded_buffer.h"
#include "support/started_host.h"

namespace fennick::test {

#define FENNICK_REQUIRE_GATE(gate) \
  if (!::fennick::GateOpen(gate, ::fennick::ProcessorFeatures())) \
  GTEST_SKIP() << "no routines of this tier on this processor"

inline constexpr uint32_t kRsmp = FourCharCode("rsmp");
inline constexpr uint32_t kMemo = FourCharCode("memo");

// Weights of `phases` phases of `taps` taps. Even phases look like a host's
// normalised kernel (sum 16384, negative lobes); odd phases are arbitrary,
// including oversized weights; every phase keeps its absolute sum within
// `absoluteBound`.
inline std::vector<int16_t> RandomWeights(std::mt19937& random, int32_t taps, int32_t phases,
                                          int32_t absoluteBound = 32768 * 20) {
  std::vector<int16_t> weights(size_t(std::max(taps, 0)) * size_t(phases));
  std::uniform_int_distribution<int32_t> lobe{-4000, 12000}, any{-32768, 32767};
  for (int32_t p = 0; p < phases && taps > 0; ++p) {
    int16_t* w = weights.data() + size_t(p) * size_t(taps);
    int64_t total = 0, absolute = 0;
    for (int32_t k = 0; k < taps; ++k) {
      w[k] = int16_t(p % 2 == 0 ? lobe(random) : any(random));
      total += w[k];
    }
    if (p % 2 == 0) w[taps - 1] = int16_t(std::clamp<int64_t>(16384 - (total - w[taps - 1]), -32768, 32767));
    for (int32_t k = 0; k < taps; ++k) absolute += std::abs(int32_t(w[k]));
    if (absolute > absoluteBound)
      for (int32_t k = 0; k < taps; ++k) w[k] = int16_t(int64_t(w[k]) * absoluteBound / absolute);
  }
  return weights;
}

// Bytes copied into a guarded buffer so that they end right at the back guard
// page (atEnd) or start right after the front one.
class GuardedArray {
 public:
  GuardedArray(const void* data, size_t bytes, bool atEnd)
      : buffer_(std::max<size_t>(bytes, 1)), at_(atEnd ? buffer_.FlushEnd(bytes) : buffer_.Begin()) {
    if (bytes > 0) std::memcpy(at_, data, bytes);
  }
  template <class T>
  GuardedArray(const std::vector<T>& v, bool atEnd) : GuardedArray(v.data(), v.size() * sizeof(T), atEnd) {}
  template <class T>
  T* As() {
    return reinterpret_cast<T*>(at_);
  }
  GuardedBuffer& Buffer() { return buffer_; }

 private:
  GuardedBuffer buffer_;
  uint8_t* at_;
};

}  // namespace fennick::test
