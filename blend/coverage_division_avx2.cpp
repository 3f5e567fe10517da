// The 256-bit forms of coverage combination and the division modes
// (blend/coverage_division_body.h), and the rows that store them after the
// 128-bit ones.
#include "blend/tier_avx2.h"
#include "blend/coverage_division_body.h"

namespace fennick::avx2 {
namespace {
const RoutineRow kRowList[] = {
    Row<Gate::FastAVX2>(kCombineCoverageOver8, CombineCoverageOver8),
    Row<Gate::FastAVX2>(kCombineCoverageOver16, CombineCoverageOver16),
    Row<Gate::FastAVX2>(kCombineCoverageUnder8, CombineCoverageUnder8),
    Row<Gate::FastAVX2>(kCombineCoverageUnder16, CombineCoverageUnder16),
    Row<Gate::FastAVX2>(kMixCoverageThroughMask8, MixCoverageThroughMask8),
    Row<Gate::FastAVX2>(kColorBurn8, ColorBurn8),
    Row<Gate::FastAVX2>(kColorBurn16, ColorBurn16),
    Row<Gate::FastAVX2>(kDividePlanes16, DividePlanes16),
};
}  // namespace
const RoutineTable kBlendCoverageDivisionRows{kRowList};
}  // namespace fennick::avx2
