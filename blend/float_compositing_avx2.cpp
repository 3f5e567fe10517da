// The 256-bit forms of the float compositing routines (blend/float_compositing_body.h),
// and the rows that store them after the 128-bit ones.
#include "blend/tier_avx2.h"
#include "blend/float_compositing_body.h"

namespace fennick::avx2 {
namespace {
constinit const RoutineRow kRowList[] = {
    Row<Gate::FastAVX2, DarkenFloat>(kDarkenFloat),
    Row<Gate::FastAVX2, LightenFloat>(kLightenFloat),
    Row<Gate::FastAVX2, OverlayFloat>(kOverlayFloat),
    Row<Gate::FastAVX2, DifferenceFloat>(kDifferenceFloat),
    Row<Gate::FastAVX2, AddFloat>(kAddFloat),
    Row<Gate::FastAVX2, MinPlanesFloat>(kMinPlanesFloat),
};
}  // namespace
constinit const RoutineTable kBlendFloatRows{kRowList};
}  // namespace fennick::avx2
