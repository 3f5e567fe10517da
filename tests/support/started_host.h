// The process-wide substitute host after one real start-up of the plug-in
// code linked into the test program, so routine tests reach real host
// services through the live tables and the private copies.
#pragma once

#include <type_traits>

#include "host/substitute_host.h"

namespace fennick::test {

// The exit code CTest counts as a skipped test.
inline constexpr int kSkippedExitCode = 77;

// Starts the plug-in on first use (and registers the host's noise table),
// limited to the tier FENNICK_CPU_MASK names.
host::SubstituteHost& StartedHost();

// The routine the live table holds now, typed.
template <class Signature>
Signature* LiveRoutine(Suite suite, int32_t slot) {
  StartedHost();
  return reinterpret_cast<Signature*>(LiveTable(suite)[slot]);
}

// The routine a catalogue slot's live table entry holds now, typed.
template <class Signature>
Signature* LiveRoutine(HostSlot<Signature> slot) {
  return LiveRoutine<Signature>(slot.suite, slot.slot);
}

// Puts a routine of the test into a live slot for the life of the object, so a
// test can watch or replace what an installed routine calls.
class ScopedLiveSlot {
 public:
  template <class F>
  ScopedLiveSlot(Suite suite, int32_t slot, F* routine) : suite_(suite), slot_(slot) {
    StartedHost();
    saved_ = LiveTable(suite)[slot];
    LiveTable(suite)[slot] = reinterpret_cast<Routine>(routine);
  }
  template <class Signature>
  ScopedLiveSlot(HostSlot<Signature> slot, std::type_identity_t<Signature>* routine)
      : ScopedLiveSlot(slot.suite, slot.slot, routine) {}
  ~ScopedLiveSlot() { LiveTable(suite_)[slot_] = saved_; }
  ScopedLiveSlot(const ScopedLiveSlot&) = delete;
  ScopedLiveSlot& operator=(const ScopedLiveSlot&) = delete;

 private:
  Suite suite_;
  int32_t slot_;
  Routine saved_;
};

}  // namespace fennick::test
