#include "bench_support.h"

#include <chrono>
#include <map>

#include <cstring>

#include "frame/registration.h"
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

uint8_t* SharedBuffer(int index, size_t bytes) {
  static std::map<int, std::unique_ptr<AlignedBytes>> buffers;
  std::unique_ptr<AlignedBytes>& buffer = buffers[index];
  if (buffer == nullptr || buffer->size() < bytes) buffer = std::make_unique<AlignedBytes>(bytes, uint8_t(index + 1));
  return buffer->data();
}

void Register(const std::string& routine, const std::string& variant, const std::string& size, int64_t bytes,
              std::function<void()> run, std::function<void()> prepare) {
  auto* registered = benchmark::RegisterBenchmark(
      (routine + "/" + variant + "/" + size).c_str(), [bytes, run, prepare](benchmark::State& state) {
        if (prepare) prepare();
        run();  // untimed: buffers allocated and caches warmed as in every later call
        for (auto _ : state) {
          if (!prepare) {
            run();
            benchmark::ClobberMemory();
            continue;
          }
          prepare();
          const auto start = std::chrono::steady_clock::now();
          run();
          benchmark::ClobberMemory();
          state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
      });
  if (prepare) registered->UseManualTime();
}

bool Avx2Runs() { return GateOpen(Gate::FastAVX2, ProcessorFeatures()); }

namespace {

// A host's own block copy is a plain copy; the substitute host's also records
// every call under a lock, which would be timed with every routine that copies
// through live 'memo' slot 0.
void PlainBlockCopy(const void* source, void* destination, uint64_t bytes) { std::memmove(destination, source, bytes); }

}  // namespace

void EnsureStarted() {
  test::StartedHost();
  LiveTable(Suite::Memory)[0] = reinterpret_cast<Routine>(&PlainBlockCopy);
}

}  // namespace fennick::bench
