// The 256-bit forms of plane scaling (blend/plane_scaling_body.h), and the
// rows that store them after the 128-bit ones.
#include "blend/tier_avx2.h"
#include "blend/plane_scaling_body.h"

namespace fennick::avx2 {
namespace {
const RoutineRow kRowList[] = {
    Row<Gate::FastAVX2>(kScalePlane8, ScalePlane8),
    Row<Gate::FastAVX2>(kScalePlane16, ScalePlane16),
};
}  // namespace
const RoutineTable kBlendPlaneScalingRows{kRowList};
}  // namespace fennick::avx2
