// The 128-bit forms of the products of planes (blend/products_body.h).
#include "blend/tier_sse2.h"
#include "blend/products_body.h"
