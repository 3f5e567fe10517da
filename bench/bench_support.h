// Shared pieces of the benchmarks: sizes, aligned planes, and registration of
// one routine beside its oracles and peers under names "Routine/variant/size",
// which scripts/performance_table.py turns into ratios.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace fennick::bench {

inline constexpr int64_t kInCacheRun = 64 << 10;
inline constexpr int64_t kOutOfCacheRun = 64 << 20;
inline constexpr int32_t kInCacheSide = 256;
inline constexpr int32_t kOutOfCacheSide = 8192;

// 64-byte aligned bytes, filled with a repeatable pattern.
class AlignedBytes {
 public:
  explicit AlignedBytes(size_t bytes, uint8_t seed = 1);
  uint8_t* data() { return data_.get(); }
  size_t size() const { return size_; }

 private:
  struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint8_t, Free> data_;
  size_t size_;
};

// A 64-byte aligned buffer of at least `bytes` bytes that every benchmark asking
// for the same index shares, allocated (with the repeatable pattern) on first
// use, so that benchmarks left out by a filter allocate nothing.
uint8_t* SharedBuffer(int index, size_t bytes);

// Registers `run` (one call of the routine under test) as "routine/variant/size";
// `bytes` is what one call moves, for bytes per second. With `prepare`, every
// timed call gets inputs that `prepare` restores first, outside the time (the
// call alone is timed on the steady clock).
void Register(const std::string& routine, const std::string& variant, const std::string& size, int64_t bytes,
              std::function<void()> run, std::function<void()> prepare = nullptr);

// Whether this processor runs the AVX2 tier (HasFastAVX2), and with it the
// oracles built with -mavx2 (fennick::ref_o3_avx2).
bool Avx2Runs();

// Starts the plug-in in the substitute host once, so live slots hold our
// routines, and gives the host a plain block copy in 'memo' slot 0.
void EnsureStarted();

}  // namespace fennick::bench
