// The 128-bit forms of screen, hard light and overlay, stored under SSE
// (blend/screen_light_overlay_body.h).
#include "blend/tier_sse.h"
#include "blend/screen_light_overlay_body.h"
