// The 256-bit tier of the blend bodies written over the vector width: their
// vocabulary, their namespace and their vector type. Include before a body,
// only in units compiled for AVX2; the rows of such a unit follow its body.
#pragma once

#include "simd/avx2.h"
#include "frame/registration.h"

namespace fennick::avx2 {
using Vector = __m256i;
// streaming stores for calls that write 1 MiB or more (blend/result_stores.h)
inline constexpr int64_t kStreamingBytes = int64_t(1) << 20;
// vectors that the bodies take at once where they can (blend/row_walk.h)
inline constexpr int kGroupVectors = 4;
}
#include "blend/result_stores.h"

#define FENNICK_BLEND_TIER avx2
