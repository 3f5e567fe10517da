#include "bench_support.h"

#include "support/started_host.h"

namespace fennick::bench {

AlignedBytes::AlignedBytes(size_t bytes, uint8_t seed) : size_(bytes) {
  data_.reset(static_cast<uint8_t*>(std::aligned_alloc(64, (bytes + 63) / 64 * 64)));
  uint32_t state = seed * 2654435761u + 1;
  for (size_t i = 0; i < bytes; ++i) {
    state = state * 1664525u + 1013904223u;
    data_.get()[i] = uint8_t(state >> 24);
  }
}

void Register(const std::string& routine, const std::string& variant, const std::string& size, int64_t bytes,
              std::function<void()> run) {
  benchmark::RegisterBenchmark((routine + "/" + variant + "/" + size).c_str(), [bytes, run](benchmark::State& state) {
    for (auto _ : state) {
      run();
      benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
  });
}

void EnsureStarted() { test::StartedHost(); }

}  // namespace fennick::bench
