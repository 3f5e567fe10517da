// The 256-bit forms of screen, hard light and overlay
// (blend/screen_light_overlay_body.h), and the rows that store them after the
// SSE and SSE2 ones.
#include "blend/tier_avx2.h"
#include "blend/screen_light_overlay_body.h"

namespace fennick::avx2 {
namespace {
const RoutineRow kRowList[] = {
    Row<Gate::FastAVX2>(kScreenPlanes8, ScreenPlanes8),
    Row<Gate::FastAVX2>(kScreenWithOpacity8, ScreenWithOpacity8),
    Row<Gate::FastAVX2>(kScreenValueThroughMask8, ScreenValueThroughMask8),
    Row<Gate::FastAVX2>(kHardLightPlanes8, HardLightPlanes8),
    Row<Gate::FastAVX2>(kHardLightWithOpacity8, HardLightWithOpacity8),
    Row<Gate::FastAVX2>(kHardLightThroughMask8, HardLightThroughMask8),
    Row<Gate::FastAVX2>(kHardLightValueThroughMask8, HardLightValueThroughMask8),
    Row<Gate::FastAVX2>(kOverlayPlanes8, OverlayPlanes8),
    Row<Gate::FastAVX2>(kOverlayWithOpacity8, OverlayWithOpacity8),
    Row<Gate::FastAVX2>(kOverlayThroughMask8, OverlayThroughMask8),
    Row<Gate::FastAVX2>(kOverlayValueThroughMask8, OverlayValueThroughMask8),
};
}  // namespace
const RoutineTable kBlendScreenLightOverlayRows{kRowList};
}  // namespace fennick::avx2
