// Pieces shared by the conversion routine tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

#include "frame/host_suites.h"
#include "frame/registration.h"
#include "host/substitute_host.h"
#include "support/started_host.h"
#include "support/sweep.h"
#include "frame/frame_slots.h"

namespace fennick::test {

inline constexpr uint32_t kConv = FourCharCode("conv");

inline uint64_t Word(const void* address) { return uint64_t(reinterpret_cast<uintptr_t>(address)); }

// A plane of the case with `elementSize` byte elements: the case's gap and
// alignment are counted in elements, so every plane keeps to its element grid.
inline TestPlane PlaneOf(const SweepCase& c, int plane, int elementSize) {
  return TestPlane(elementSize, c.rows, c.columns, c.gapBytes * elementSize, c.Alignment(plane) * elementSize % 64,
                   c.negativeStride);
}

// Puts the bytes of `saved` back into `plane` at the same addresses.
inline void RestoreBytes(TestPlane& plane, const TestPlane& saved) {
  std::memcpy(const_cast<uint8_t*>(plane.Bytes()), saved.Bytes(), saved.Size());
}

// A noise table registered through the live 'core' slot 3 for the life of the
// object; the host's own table is registered again afterwards.
class ScopedNoiseTable {
 public:
  ScopedNoiseTable(const uint8_t* start, uint32_t size, uint32_t period) {
    StartedHost();
    CallLive(kRecordNoiseTable, start, size, period);
  }
  ~ScopedNoiseTable() { StartedHost().RegisterNoiseTable(); }
  ScopedNoiseTable(const ScopedNoiseTable&) = delete;
  ScopedNoiseTable& operator=(const ScopedNoiseTable&) = delete;
};

// Puts a test routine into the private copy's slot for the life of the object,
// so a test sees every argument a hand-back passes (the host's recording
// routine keeps only the first six).
class ScopedPrivateSlot {
 public:
  template <class F>
  ScopedPrivateSlot(Suite suite, int32_t slot, F* routine)
      : entry_(const_cast<Routine*>(PrivateCopy(suite)) + slot), saved_(*entry_) {
    *entry_ = reinterpret_cast<Routine>(routine);
  }
  // The same for a catalogue slot and a routine of its signature.
  template <class Signature>
  ScopedPrivateSlot(HostSlot<Signature> slot, std::type_identity_t<Signature>* routine)
      : ScopedPrivateSlot(slot.suite, slot.slot, routine) {}
  ~ScopedPrivateSlot() { *entry_ = saved_; }
  ScopedPrivateSlot(const ScopedPrivateSlot&) = delete;
  ScopedPrivateSlot& operator=(const ScopedPrivateSlot&) = delete;

 private:
  Routine* entry_;
  Routine saved_;
};

}  // namespace fennick::test
