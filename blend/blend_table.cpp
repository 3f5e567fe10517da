// The rows this subsystem stores into its suite, in store order.
#include "blend/blend_routines.h"
#include "frame/registration.h"

namespace fennick {

namespace {

const RoutineRow kRows[] = {
    FENNICK_ROW(1, SSE2, ScalePlane8),
    FENNICK_ROW(3, SSE2, BlendValueThroughMask8),
    FENNICK_ROW(2, SSE2, BlendThroughMask8),
    FENNICK_ROW(30, SSE2, CopyWhereMaskHigh8),
    FENNICK_ROW(31, SSE2, FillWhereMaskHigh8),
    FENNICK_ROW(24, SSE2, MultiplyInPlace8),
    FENNICK_ROW(28, SSE2, MaxPlanes8),
    FENNICK_ROW(29, SSE2, MinPlanes8),
    FENNICK_ROW(54, SSE2, EraseThroughMask8),
    FENNICK_ROW(7, SSE2, DarkenThroughMask8),
    FENNICK_ROW(8, SSE2, DarkenValueThroughMask8),
    FENNICK_ROW(10, SSE2, LightenThroughMask8),
    FENNICK_ROW(11, SSE2, LightenValueThroughMask8),
    FENNICK_ROW(22, SSE2, MultiplyThroughMask8),
    FENNICK_ROW(261, SSE2, MultiplyThroughMask16),
    FENNICK_ROW(74, SSE2, MultiplyPlanes8),
    FENNICK_ROW(75, SSE2, ComplementMultiply8),
    FENNICK_ROW(97, SSE2, MultiplyWithInversions8),
    FENNICK_ROW(106, SSE2, FillWhereMaskZero8),
    FENNICK_ROW(115, SSE2, SoftMinimum8),
    FENNICK_ROW(193, SSE2, ScalePlane16),
    FENNICK_ROW(235, SSE2, BlendThroughMask16),
    FENNICK_ROW(194, SSE2, MultiplyInPlace16),
    FENNICK_ROW(192, SSE2, EraseThroughMask16),
    FENNICK_ROW(219, SSE2, MultiplyPlanes16),
    FENNICK_ROW(221, SSE2, ComplementMultiply16),
    FENNICK_ROW(195, SSE2, MultiplyWithInversions16),
    FENNICK_ROW(222, SSE2, FillWhereMaskZero16),
    FENNICK_ROW(223, SSE2, SoftMinimum16),
    FENNICK_ROW(56, SSE2, MultiplyWithOpacity8),
};

}  // namespace

const RoutineTable kBlendRoutines{kRows};

}  // namespace fennick
