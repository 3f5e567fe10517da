// The 128-bit forms of the mask combination routines (blend/mask_combination_body.h).
#include "blend/tier_sse2.h"
#include "blend/mask_combination_body.h"
