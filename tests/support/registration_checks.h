// Checks of a subsystem's registration rows and of what start-up stored.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "frame/registration.h"

namespace fennick::test {

struct ExpectedRow {
  int32_t slot;
  Gate gate;
  Routine routine;
};

template <class F>
ExpectedRow Row(int32_t slot, Gate gate, F* routine) {
  return {slot, gate, reinterpret_cast<Routine>(routine)};
}

// The row storing `routine` into the catalogue's `slot`.
template <class Signature>
ExpectedRow Row(HostSlot<Signature> slot, Gate gate, std::type_identity_t<Signature>* routine) {
  return {slot.slot, gate, reinterpret_cast<Routine>(routine)};
}

// `rows` (from `first` on) holds exactly `expected`, in store order.
void ExpectRows(RoutineTable rows, const std::vector<ExpectedRow>& expected, size_t first = 0);

// After start-up, every slot of the suite's live table holds the routine of
// the last row for it that is open on this processor, and every other slot
// the host's own routine; the private copy holds only the host's routines.
void ExpectLiveTableFollowsRows(Suite suite);

}  // namespace fennick::test
