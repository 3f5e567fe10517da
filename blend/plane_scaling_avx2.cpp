// The 256-bit forms of plane scaling (blend/plane_scaling_body.h), and the
// rows that store them after the 128-bit ones.
#include "blend/tier_avx2.h"
#include "blend/plane_scaling_body.h"

namespace fennick::avx2 {
namespace {
constinit const RoutineRow kRowList[] = {
    Row<Gate::FastAVX2, ScalePlane8>(kScalePlane8),
    Row<Gate::FastAVX2, ScalePlane16>(kScalePlane16),
};
}  // namespace
constinit const RoutineTable kBlendPlaneScalingRows{kRowList};
}  // namespace fennick::avx2
