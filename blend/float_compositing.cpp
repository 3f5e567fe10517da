// The 128-bit forms of the float compositing routines (blend/float_compositing_body.h).
#include "blend/tier_sse2.h"
#include "blend/float_compositing_body.h"
