// The rows this subsystem stores into 'blnd', in store order: the SSE tier,
// then the SSE2 tier.
#include "blend/blend_routines.h"
#include "frame/registration.h"

namespace fennick {

namespace {

constinit const RoutineRow kRowList[] = {
    // the table-driven modes
    Row<Gate::SSE, sse::HardLightThroughMask8>(kHardLightThroughMask8),
    Row<Gate::SSE, sse::HardLightValueThroughMask8>(kHardLightValueThroughMask8),
    Row<Gate::SSE, sse::HardLightPlanes8>(kHardLightPlanes8),
    Row<Gate::SSE, sse::HardLightWithOpacity8>(kHardLightWithOpacity8),
    Row<Gate::SSE, sse::OverlayThroughMask8>(kOverlayThroughMask8),
    Row<Gate::SSE, sse::OverlayValueThroughMask8>(kOverlayValueThroughMask8),
    Row<Gate::SSE, sse::OverlayPlanes8>(kOverlayPlanes8),
    Row<Gate::SSE, sse::OverlayWithOpacity8>(kOverlayWithOpacity8),
    Row<Gate::SSE, sse::ScreenWithOpacity8>(kScreenWithOpacity8),
    Row<Gate::SSE, sse::ScreenValueThroughMask8>(kScreenValueThroughMask8),
    Row<Gate::SSE, sse::ScreenPlanes8>(kScreenPlanes8),
    // the SSE2 routines
    Row<Gate::SSE2, sse2::ScalePlane8>(kScalePlane8),
    Row<Gate::SSE2, sse2::BlendValueThroughMask8>(kBlendValueThroughMask8),
    Row<Gate::SSE2, sse2::BlendThroughMask8>(kBlendThroughMask8),
    Row<Gate::SSE2, sse2::CopyWhereMaskHigh8>(kCopyWhereMaskHigh8),
    Row<Gate::SSE2, sse2::FillWhereMaskHigh8>(kFillWhereMaskHigh8),
    Row<Gate::SSE2, sse2::MultiplyInPlace8>(kMultiplyInPlace8),
    Row<Gate::SSE2, sse2::MaxPlanes8>(kMaxPlanes8),
    Row<Gate::SSE2, sse2::MinPlanes8>(kMinPlanes8),
    Row<Gate::SSE2, sse2::CombineCoverageOver8>(kCombineCoverageOver8),
    Row<Gate::SSE2, sse2::EraseThroughMask8>(kEraseThroughMask8),
    Row<Gate::SSE2, sse2::CombineCoverageUnder8>(kCombineCoverageUnder8),
    Row<Gate::SSE2, sse2::DarkenThroughMask8>(kDarkenThroughMask8),
    Row<Gate::SSE2, sse2::DarkenValueThroughMask8>(kDarkenValueThroughMask8),
    Row<Gate::SSE2, sse2::LightenThroughMask8>(kLightenThroughMask8),
    Row<Gate::SSE2, sse2::LightenValueThroughMask8>(kLightenValueThroughMask8),
    Row<Gate::SSE2, sse2::MultiplyThroughMask8>(kMultiplyThroughMask8),
    Row<Gate::SSE2, sse2::MultiplyThroughMask16>(kMultiplyThroughMask16),
    Row<Gate::SSE2, sse2::ColorBurn8>(kColorBurn8),
    Row<Gate::SSE2, sse2::MixCoverageThroughMask8>(kMixCoverageThroughMask8),
    Row<Gate::SSE2, sse2::MultiplyPlanes8>(kMultiplyPlanes8),
    Row<Gate::SSE2, sse2::ComplementMultiply8>(kComplementMultiply8),
    Row<Gate::SSE2, sse2::MultiplyWithInversions8>(kMultiplyWithInversions8),
    Row<Gate::SSE2, sse2::FillWhereMaskZero8>(kFillWhereMaskZero8),
    Row<Gate::SSE2, sse2::SoftMinimum8>(kSoftMinimum8),
    Row<Gate::SSE2, sse2::ScalePlane16>(kScalePlane16),
    Row<Gate::SSE2, sse2::BlendThroughMask16>(kBlendThroughMask16),
    Row<Gate::SSE2, sse2::MultiplyInPlace16>(kMultiplyInPlace16),
    Row<Gate::SSE2, sse2::CombineCoverageOver16>(kCombineCoverageOver16),
    Row<Gate::SSE2, sse2::EraseThroughMask16>(kEraseThroughMask16),
    Row<Gate::SSE2, sse2::CombineCoverageUnder16>(kCombineCoverageUnder16),
    Row<Gate::SSE2, sse2::DividePlanes16>(kDividePlanes16),
    Row<Gate::SSE2, sse2::ColorBurn16>(kColorBurn16),
    Row<Gate::SSE2, sse2::MultiplyPlanes16>(kMultiplyPlanes16),
    Row<Gate::SSE2, sse2::ComplementMultiply16>(kComplementMultiply16),
    Row<Gate::SSE2, sse2::MultiplyWithInversions16>(kMultiplyWithInversions16),
    Row<Gate::SSE2, sse2::FillWhereMaskZero16>(kFillWhereMaskZero16),
    Row<Gate::SSE2, sse2::SoftMinimum16>(kSoftMinimum16),
    Row<Gate::SSE2, sse2::MultiplyWithOpacity8>(kMultiplyWithOpacity8),
    Row<Gate::SSE2, sse2::DarkenFloat>(kDarkenFloat),
    Row<Gate::SSE2, sse2::LightenFloat>(kLightenFloat),
    Row<Gate::SSE2, sse2::OverlayFloat>(kOverlayFloat),
    Row<Gate::SSE2, sse2::DifferenceFloat>(kDifferenceFloat),
    Row<Gate::SSE2, sse2::AddFloat>(kAddFloat),
    // The host's order stores the float minimum twice, with the same routine:
    // the second store changes nothing and is kept so that the order of
    // stores stays the host's.
    Row<Gate::SSE2, sse2::MinPlanesFloat>(kMinPlanesFloat),
    Row<Gate::SSE2, sse2::MinPlanesFloat>(kMinPlanesFloat),
};

}  // namespace

namespace sse2 {
constinit const RoutineTable kBlendRows{kRowList};
}

}  // namespace fennick
