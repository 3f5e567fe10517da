// The 256-bit forms of coverage combination and the division modes
// (blend/coverage_division_body.h), and the rows that store them after the
// 128-bit ones.
#include "blend/tier_avx2.h"
#include "blend/coverage_division_body.h"

namespace fennick::avx2 {
namespace {
constinit const RoutineRow kRowList[] = {
    Row<Gate::FastAVX2, CombineCoverageOver8>(kCombineCoverageOver8),
    Row<Gate::FastAVX2, CombineCoverageOver16>(kCombineCoverageOver16),
    Row<Gate::FastAVX2, CombineCoverageUnder8>(kCombineCoverageUnder8),
    Row<Gate::FastAVX2, CombineCoverageUnder16>(kCombineCoverageUnder16),
    Row<Gate::FastAVX2, MixCoverageThroughMask8>(kMixCoverageThroughMask8),
    Row<Gate::FastAVX2, ColorBurn8>(kColorBurn8),
    Row<Gate::FastAVX2, ColorBurn16>(kColorBurn16),
    Row<Gate::FastAVX2, DividePlanes16>(kDividePlanes16),
};
}  // namespace
constinit const RoutineTable kBlendCoverageDivisionRows{kRowList};
}  // namespace fennick::avx2
