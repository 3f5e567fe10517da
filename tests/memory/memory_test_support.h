// Pieces shared by the memory routine tests.
#pragma once

#include <gtest/gtest.h>

#include "frame/cpu_features.h"
#include "host/substitute_host.h"
#include "support/started_host.h"

namespace fennick::test {

// AVX routines run only where start-up would install them.
#define FENNICK_REQUIRE_FAST_AVX() \
  if (!::fennick::ProcessorFeatures().HasFastAVX) GTEST_SKIP() << "no fast AVX on this processor"

inline constexpr uint32_t kMemo = FourCharCode("memo");
inline constexpr uint32_t kCore = FourCharCode("core");

// Points a live 'memo' slot at the host's recording routine (which records
// its arguments and does nothing else) for the life of the object.
class RecordingMemoSlot {
 public:
  explicit RecordingMemoSlot(int32_t slot) : slot_(slot) {
    StartedHost();
    saved_ = LiveTable(Suite::Memory)[slot];
    LiveTable(Suite::Memory)[slot] = host::SubstituteHost::DefaultRoutine(kMemo, slot);
    host::ClearRecords();
  }
  ~RecordingMemoSlot() { LiveTable(Suite::Memory)[slot_] = saved_; }
  RecordingMemoSlot(const RecordingMemoSlot&) = delete;
  RecordingMemoSlot& operator=(const RecordingMemoSlot&) = delete;

  // The arguments of every call the slot received, in order.
  std::vector<std::vector<uint64_t>> Calls(int arguments) const {
    std::vector<std::vector<uint64_t>> calls;
    for (const host::RecordedCall& call : host::Calls())
      if (call.code == kMemo && call.slot == slot_) calls.emplace_back(call.args, call.args + arguments);
    return calls;
  }

 private:
  int32_t slot_;
  Routine saved_;
};

inline uint64_t Word(const void* address) { return uint64_t(reinterpret_cast<uintptr_t>(address)); }
// A signed 32-bit argument as the host records it (zero-extended to 64 bits or sign-extended).
inline int32_t Int32(uint64_t recorded) { return int32_t(uint32_t(recorded)); }

}  // namespace fennick::test
