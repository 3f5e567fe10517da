// The 128-bit forms of plane scaling (blend/plane_scaling_body.h).
#include "blend/tier_sse2.h"
#include "blend/plane_scaling_body.h"
