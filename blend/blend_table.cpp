// The rows this subsystem stores into its suite, in store order.
#include "blend/blend_routines.h"
#include "frame/registration.h"

namespace fennick {

namespace {

const RoutineRow kRows[] = {
    // table-driven modes, stored when the processor has SSE
    FENNICK_ROW(50, SSE, HardLightThroughMask8),
    FENNICK_ROW(51, SSE, HardLightValueThroughMask8),
    FENNICK_ROW(52, SSE, HardLightPlanes8),
    FENNICK_ROW(59, SSE, HardLightWithOpacity8),
    FENNICK_ROW(47, SSE, OverlayThroughMask8),
    FENNICK_ROW(48, SSE, OverlayValueThroughMask8),
    FENNICK_ROW(49, SSE, OverlayPlanes8),
    FENNICK_ROW(58, SSE, OverlayWithOpacity8),
    FENNICK_ROW(57, SSE, ScreenWithOpacity8),
    FENNICK_ROW(26, SSE, ScreenValueThroughMask8),
    FENNICK_ROW(27, SSE, ScreenPlanes8),
    // then the SSE2 routines
    FENNICK_ROW(1, SSE2, ScalePlane8),
    FENNICK_ROW(3, SSE2, BlendValueThroughMask8),
    FENNICK_ROW(2, SSE2, BlendThroughMask8),
    FENNICK_ROW(30, SSE2, CopyWhereMaskHigh8),
    FENNICK_ROW(31, SSE2, FillWhereMaskHigh8),
    FENNICK_ROW(24, SSE2, MultiplyInPlace8),
    FENNICK_ROW(28, SSE2, MaxPlanes8),
    FENNICK_ROW(29, SSE2, MinPlanes8),
    FENNICK_ROW(53, SSE2, CombineCoverageOver8),
    FENNICK_ROW(54, SSE2, EraseThroughMask8),
    FENNICK_ROW(96, SSE2, CombineCoverageUnder8),
    FENNICK_ROW(7, SSE2, DarkenThroughMask8),
    FENNICK_ROW(8, SSE2, DarkenValueThroughMask8),
    FENNICK_ROW(10, SSE2, LightenThroughMask8),
    FENNICK_ROW(11, SSE2, LightenValueThroughMask8),
    FENNICK_ROW(22, SSE2, MultiplyThroughMask8),
    FENNICK_ROW(261, SSE2, MultiplyThroughMask16),
    FENNICK_ROW(66, SSE2, ColorBurn8),
    FENNICK_ROW(72, SSE2, MixCoverageThroughMask8),
    FENNICK_ROW(74, SSE2, MultiplyPlanes8),
    FENNICK_ROW(75, SSE2, ComplementMultiply8),
    FENNICK_ROW(97, SSE2, MultiplyWithInversions8),
    FENNICK_ROW(106, SSE2, FillWhereMaskZero8),
    FENNICK_ROW(115, SSE2, SoftMinimum8),
    FENNICK_ROW(193, SSE2, ScalePlane16),
    FENNICK_ROW(235, SSE2, BlendThroughMask16),
    FENNICK_ROW(194, SSE2, MultiplyInPlace16),
    FENNICK_ROW(191, SSE2, CombineCoverageOver16),
    FENNICK_ROW(192, SSE2, EraseThroughMask16),
    FENNICK_ROW(198, SSE2, CombineCoverageUnder16),
    FENNICK_ROW(216, SSE2, DividePlanes16),
    FENNICK_ROW(218, SSE2, ColorBurn16),
    FENNICK_ROW(219, SSE2, MultiplyPlanes16),
    FENNICK_ROW(221, SSE2, ComplementMultiply16),
    FENNICK_ROW(195, SSE2, MultiplyWithInversions16),
    FENNICK_ROW(222, SSE2, FillWhereMaskZero16),
    FENNICK_ROW(223, SSE2, SoftMinimum16),
    FENNICK_ROW(56, SSE2, MultiplyWithOpacity8),
    FENNICK_ROW(279, SSE2, DarkenFloat),
    FENNICK_ROW(278, SSE2, LightenFloat),
    FENNICK_ROW(322, SSE2, OverlayFloat),
    FENNICK_ROW(277, SSE2, DifferenceFloat),
    FENNICK_ROW(280, SSE2, AddFloat),
    FENNICK_ROW(291, SSE2, MinPlanesFloat),
    FENNICK_ROW(291, SSE2, MinPlanesFloat),  // the slot is written twice
};

}  // namespace

namespace sse2 {
const RoutineTable kBlendRows{kRows};
}

}  // namespace fennick
