// The 256-bit forms of the float compositing routines (blend/float_compositing_body.h),
// and the rows that store them after the 128-bit ones.
#include "blend/tier_avx2.h"
#include "blend/float_compositing_body.h"

namespace fennick::avx2 {
namespace {
const RoutineRow kRowList[] = {
    Row<Gate::FastAVX2>(kDarkenFloat, DarkenFloat),
    Row<Gate::FastAVX2>(kLightenFloat, LightenFloat),
    Row<Gate::FastAVX2>(kOverlayFloat, OverlayFloat),
    Row<Gate::FastAVX2>(kDifferenceFloat, DifferenceFloat),
    Row<Gate::FastAVX2>(kAddFloat, AddFloat),
    Row<Gate::FastAVX2>(kMinPlanesFloat, MinPlanesFloat),
};
}  // namespace
const RoutineTable kBlendFloatRows{kRowList};
}  // namespace fennick::avx2
