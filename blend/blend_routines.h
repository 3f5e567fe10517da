// The blend routines, tier by tier, each declared from the slot it serves
// (blend/blend_slots.h gives the argument lists).
#pragma once

#include "blend/blend_slots.h"

namespace fennick {

// Screen, hard light and overlay, which start-up stores when the processor has SSE.
namespace sse {
#include "blend/sse_tier_routines.inc"
}  // namespace sse

namespace sse2 {
#include "blend/tier_routines.inc"
}  // namespace sse2

// The 256-bit forms, stored after the SSE and SSE2 rows where the processor
// has fast AVX2; each gives exactly the bytes of its 128-bit form.
namespace avx2 {
#include "blend/sse_tier_routines.inc"
#include "blend/tier_routines.inc"
}  // namespace avx2

}  // namespace fennick
