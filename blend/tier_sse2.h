// The 128-bit tier of the blend bodies written over the vector width: their
// vocabulary, their namespace and their vector type. Include before a body.
#pragma once

#include "simd/sse2.h"

namespace fennick::sse2 {
using Vector = __m128i;
// streaming stores wherever the 128-bit forms stream (blend/result_stores.h)
inline constexpr int64_t kStreamingBytes = 0;
// vectors that the bodies take at once where they can: one, so that the 128-bit
// forms keep their order of loads and stores
inline constexpr int kGroupVectors = 1;
}
#include "blend/result_stores.h"

#define FENNICK_BLEND_TIER sse2
