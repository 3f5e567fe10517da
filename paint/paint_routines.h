// The routines the painting subsystem installs into the host's 'pntg' suite,
// declared from their slots; the multi-plane forms paint each destination in
// turn. The 8-bit routines that scale round with noise from the host's table,
// the 16-bit ones arithmetically, and the threshold routines do not round.
// Only a routine that reads the noise table can meet a call it does not serve
// (no table, or windows past its readable bytes) and hand it back to the
// host's own routine of its slot; the others serve every call.
#pragma once

#include "paint/paint_slots.h"

namespace fennick::sse2 {
#include "paint/paint_tier_routines.inc"
}  // namespace fennick::sse2

// The same routines on 256-bit vectors, with identical results, reads,
// writes, noise windows and hand-backs.
namespace fennick::avx2 {
#include "paint/paint_tier_routines.inc"
}  // namespace fennick::avx2
