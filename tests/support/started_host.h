// The process-wide substitute host after one real start-up of the plug-in
// code linked into the test program, so routine tests reach real host
// services through the live tables and the private copies.
#pragma once

#include "host/substitute_host.h"

namespace fennick::test {

// Starts the plug-in on first use (and registers the host's noise table).
host::SubstituteHost& StartedHost();

// The routine the live table holds now, typed.
template <class Signature>
Signature* LiveRoutine(Suite suite, int32_t slot) {
  StartedHost();
  return reinterpret_cast<Signature*>(LiveTable(suite)[slot]);
}

}  // namespace fennick::test
