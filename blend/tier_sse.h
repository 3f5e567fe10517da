// The SSE tier of the blend bodies written over the vector width: the 128-bit
// vocabulary and vector of blend/tier_sse2.h in the namespace fennick::sse.
// Include before a body.
#pragma once

#include "blend/tier_sse2.h"

namespace fennick::sse {
using sse2::kGroupVectors;
using sse2::kStreamingBytes;
using sse2::Vector;
}  // namespace fennick::sse
#undef FENNICK_BLEND_TIER
#define FENNICK_BLEND_TIER sse
