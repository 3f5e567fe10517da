// The 128-bit forms of the mask combination routines (blend/mask_combination_body.h).
#include "simd/sse2.h"

namespace fennick::sse2 {
using Vector = __m128i;
}
#define FENNICK_BLEND_TIER sse2
#include "blend/mask_combination_body.h"
