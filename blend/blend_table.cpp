// The rows this subsystem stores into 'blnd', in store order: the SSE tier,
// then the SSE2 tier.
#include "blend/blend_routines.h"
#include "frame/registration.h"

namespace fennick {

namespace {

const RoutineRow kRowList[] = {
    // the table-driven modes
    Row<Gate::SSE>(kHardLightThroughMask8, sse::HardLightThroughMask8),
    Row<Gate::SSE>(kHardLightValueThroughMask8, sse::HardLightValueThroughMask8),
    Row<Gate::SSE>(kHardLightPlanes8, sse::HardLightPlanes8),
    Row<Gate::SSE>(kHardLightWithOpacity8, sse::HardLightWithOpacity8),
    Row<Gate::SSE>(kOverlayThroughMask8, sse::OverlayThroughMask8),
    Row<Gate::SSE>(kOverlayValueThroughMask8, sse::OverlayValueThroughMask8),
    Row<Gate::SSE>(kOverlayPlanes8, sse::OverlayPlanes8),
    Row<Gate::SSE>(kOverlayWithOpacity8, sse::OverlayWithOpacity8),
    Row<Gate::SSE>(kScreenWithOpacity8, sse::ScreenWithOpacity8),
    Row<Gate::SSE>(kScreenValueThroughMask8, sse::ScreenValueThroughMask8),
    Row<Gate::SSE>(kScreenPlanes8, sse::ScreenPlanes8),
    // the SSE2 routines
    Row<Gate::SSE2>(kScalePlane8, sse2::ScalePlane8),
    Row<Gate::SSE2>(kBlendValueThroughMask8, sse2::BlendValueThroughMask8),
    Row<Gate::SSE2>(kBlendThroughMask8, sse2::BlendThroughMask8),
    Row<Gate::SSE2>(kCopyWhereMaskHigh8, sse2::CopyWhereMaskHigh8),
    Row<Gate::SSE2>(kFillWhereMaskHigh8, sse2::FillWhereMaskHigh8),
    Row<Gate::SSE2>(kMultiplyInPlace8, sse2::MultiplyInPlace8),
    Row<Gate::SSE2>(kMaxPlanes8, sse2::MaxPlanes8),
    Row<Gate::SSE2>(kMinPlanes8, sse2::MinPlanes8),
    Row<Gate::SSE2>(kCombineCoverageOver8, sse2::CombineCoverageOver8),
    Row<Gate::SSE2>(kEraseThroughMask8, sse2::EraseThroughMask8),
    Row<Gate::SSE2>(kCombineCoverageUnder8, sse2::CombineCoverageUnder8),
    Row<Gate::SSE2>(kDarkenThroughMask8, sse2::DarkenThroughMask8),
    Row<Gate::SSE2>(kDarkenValueThroughMask8, sse2::DarkenValueThroughMask8),
    Row<Gate::SSE2>(kLightenThroughMask8, sse2::LightenThroughMask8),
    Row<Gate::SSE2>(kLightenValueThroughMask8, sse2::LightenValueThroughMask8),
    Row<Gate::SSE2>(kMultiplyThroughMask8, sse2::MultiplyThroughMask8),
    Row<Gate::SSE2>(kMultiplyThroughMask16, sse2::MultiplyThroughMask16),
    Row<Gate::SSE2>(kColorBurn8, sse2::ColorBurn8),
    Row<Gate::SSE2>(kMixCoverageThroughMask8, sse2::MixCoverageThroughMask8),
    Row<Gate::SSE2>(kMultiplyPlanes8, sse2::MultiplyPlanes8),
    Row<Gate::SSE2>(kComplementMultiply8, sse2::ComplementMultiply8),
    Row<Gate::SSE2>(kMultiplyWithInversions8, sse2::MultiplyWithInversions8),
    Row<Gate::SSE2>(kFillWhereMaskZero8, sse2::FillWhereMaskZero8),
    Row<Gate::SSE2>(kSoftMinimum8, sse2::SoftMinimum8),
    Row<Gate::SSE2>(kScalePlane16, sse2::ScalePlane16),
    Row<Gate::SSE2>(kBlendThroughMask16, sse2::BlendThroughMask16),
    Row<Gate::SSE2>(kMultiplyInPlace16, sse2::MultiplyInPlace16),
    Row<Gate::SSE2>(kCombineCoverageOver16, sse2::CombineCoverageOver16),
    Row<Gate::SSE2>(kEraseThroughMask16, sse2::EraseThroughMask16),
    Row<Gate::SSE2>(kCombineCoverageUnder16, sse2::CombineCoverageUnder16),
    Row<Gate::SSE2>(kDividePlanes16, sse2::DividePlanes16),
    Row<Gate::SSE2>(kColorBurn16, sse2::ColorBurn16),
    Row<Gate::SSE2>(kMultiplyPlanes16, sse2::MultiplyPlanes16),
    Row<Gate::SSE2>(kComplementMultiply16, sse2::ComplementMultiply16),
    Row<Gate::SSE2>(kMultiplyWithInversions16, sse2::MultiplyWithInversions16),
    Row<Gate::SSE2>(kFillWhereMaskZero16, sse2::FillWhereMaskZero16),
    Row<Gate::SSE2>(kSoftMinimum16, sse2::SoftMinimum16),
    Row<Gate::SSE2>(kMultiplyWithOpacity8, sse2::MultiplyWithOpacity8),
    Row<Gate::SSE2>(kDarkenFloat, sse2::DarkenFloat),
    Row<Gate::SSE2>(kLightenFloat, sse2::LightenFloat),
    Row<Gate::SSE2>(kOverlayFloat, sse2::OverlayFloat),
    Row<Gate::SSE2>(kDifferenceFloat, sse2::DifferenceFloat),
    Row<Gate::SSE2>(kAddFloat, sse2::AddFloat),
    // The host's order stores the float minimum twice, with the same routine:
    // the second store changes nothing and is kept so that the order of
    // stores stays the host's.
    Row<Gate::SSE2>(kMinPlanesFloat, sse2::MinPlanesFloat),
    Row<Gate::SSE2>(kMinPlanesFloat, sse2::MinPlanesFloat),
};

}  // namespace

namespace sse2 {
const RoutineTable kBlendRows{kRowList};
}

}  // namespace fennick
