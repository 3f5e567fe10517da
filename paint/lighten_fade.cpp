// Painting toward a value only where the destination lies below it, raising
// samples to a value under a thresholded mask, and fading planes of a plane set
// toward other planes by a uniform opacity (the bodies in
// paint/fade_kernels.h), at 128 bits. Blocks that would not change are not
// stored.
#include "paint/fade_kernels.h"

#define FENNICK_PAINT_TIER sse2
#define FENNICK_PAINT_VECTOR __m128i
#include "paint/lighten_fade_forms.inc"
