// The 128-bit forms of the float compositing routines (blend/float_compositing_body.h).
#include "simd/sse2.h"

namespace fennick::sse2 {
using Vector = __m128i;
}
#define FENNICK_BLEND_TIER sse2
#include "blend/float_compositing_body.h"
