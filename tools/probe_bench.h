// fennick-probe --bench: every installed slot's routine against the slot's
// scalar definition (the oracle built without vectorisation, standing for the
// host's own routine) on the same buffers, timed, with the outputs compared.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "frame/host_suites.h"

namespace fennick::tools {

// The buffers of one call. Every byte of every block and the result are what
// the two sides must agree on.
class Workspace {
 public:
  // A new block of `bytes` bytes, 64-byte aligned, zeroed.
  uint8_t* Add(size_t bytes);
  template <class T>
  T* Add(size_t count) {
    return reinterpret_cast<T*>(Add(count * sizeof(T)));
  }
  size_t Blocks() const { return blocks_.size(); }
  std::span<uint8_t> Block(size_t i) { return {blocks_[i].get(), sizes_[i]}; }
  uint64_t result = 0;

 private:
  struct Free {
    void operator()(uint8_t* p) const;
  };
  std::vector<std::unique_ptr<uint8_t, Free>> blocks_;
  std::vector<size_t> sizes_;
};

struct BenchArea {
  int32_t width = 256;
  int32_t height = 256;
};

// How one slot is called: `setup` lays out and fills the buffers once; `call`
// runs the plug-in's routine `live` (from the host's live table) or, when
// `live` is null, the oracle, with the same arguments.
struct SlotCase {
  uint32_t suite;
  int32_t slot;
  std::function<void(Workspace&, const BenchArea&, std::mt19937&)> setup;
  std::function<void(Workspace&, const BenchArea&, Routine live)> call;
  // Clears what a call leaves without meaning (scratch words), before the
  // outputs are compared.
  std::function<void(Workspace&, const BenchArea&)> settle = nullptr;
  // A block of floats whose sums the routine may add in another order: equal
  // within the rounding of its terms counts as the same result.
  int reorderedFloats = -1;
  // The routine hands part of every call to the host's own routine of its
  // slot by design (the outputs compared are the ones it computes itself).
  bool handsBackPart = false;
};

// Every slot the probe can time, in suite order.
std::span<const SlotCase> SlotCases();

// An installed slot as start-up stored it.
struct InstalledSlot {
  uint32_t suite;
  const char* suiteName;
  int32_t slot;
  std::string routine;  // the form in force
  std::string form;     // its instruction set: scalar, SSE, SSE2, SSSE3, SSE4.1, AVX
  Routine live;
};

struct BenchOptions {
  BenchArea area;
  int repeat = 9;
  std::optional<std::string> json;
};

// Times every installed slot, prints the table and its summary; 0 when every
// output is identical, 1 otherwise.
int RunBench(const std::vector<InstalledSlot>& installed, const BenchOptions& options);

}  // namespace fennick::tools
