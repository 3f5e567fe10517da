// The tier forms of a routine that a test calls directly, each with the gate
// that start-up would test before installing it: a test runs every form whose
// gate this processor (below the FENNICK_CPU_MASK ceiling) opens.
#pragma once

#include "frame/cpu_features.h"
#include "frame/registration.h"

namespace fennick::test {

template <class F>
struct TierForm {
  const char* tier;
  Gate gate;
  F* routine;

  bool Runs() const { return GateOpen(gate, StartUpFeatures()); }
};

}  // namespace fennick::test
