// Painting one, three or four destination planes through a mask plane of a
// plane set, toward a constant value per plane or toward source planes of the
// same set (the bodies in paint/masked_painting_kernels.h), at 128 bits.
#include "paint/masked_painting_kernels.h"

#define FENNICK_PAINT_TIER sse2
#define FENNICK_PAINT_VECTOR __m128i
#include "paint/masked_painting_forms.inc"
