// The 128-bit forms of the mixes through a mask or an opacity
// (blend/mask_mixing_body.h).
#include "blend/tier_sse2.h"
#include "blend/mask_mixing_body.h"
