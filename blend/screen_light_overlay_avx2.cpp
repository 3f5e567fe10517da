// The 256-bit forms of screen, hard light and overlay
// (blend/screen_light_overlay_body.h), and the rows that store them after the
// SSE and SSE2 ones.
#include "blend/tier_avx2.h"
#include "blend/screen_light_overlay_body.h"

namespace fennick::avx2 {
namespace {
constinit const RoutineRow kRowList[] = {
    Row<Gate::FastAVX2, ScreenPlanes8>(kScreenPlanes8),
    Row<Gate::FastAVX2, ScreenWithOpacity8>(kScreenWithOpacity8),
    Row<Gate::FastAVX2, ScreenValueThroughMask8>(kScreenValueThroughMask8),
    Row<Gate::FastAVX2, HardLightPlanes8>(kHardLightPlanes8),
    Row<Gate::FastAVX2, HardLightWithOpacity8>(kHardLightWithOpacity8),
    Row<Gate::FastAVX2, HardLightThroughMask8>(kHardLightThroughMask8),
    Row<Gate::FastAVX2, HardLightValueThroughMask8>(kHardLightValueThroughMask8),
    Row<Gate::FastAVX2, OverlayPlanes8>(kOverlayPlanes8),
    Row<Gate::FastAVX2, OverlayWithOpacity8>(kOverlayWithOpacity8),
    Row<Gate::FastAVX2, OverlayThroughMask8>(kOverlayThroughMask8),
    Row<Gate::FastAVX2, OverlayValueThroughMask8>(kOverlayValueThroughMask8),
};
}  // namespace
constinit const RoutineTable kBlendScreenLightOverlayRows{kRowList};
}  // namespace fennick::avx2
