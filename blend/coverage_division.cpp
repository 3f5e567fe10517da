// The 128-bit forms of coverage combination and the division modes
// (blend/coverage_division_body.h).
#include "blend/tier_sse2.h"
#include "blend/coverage_division_body.h"
