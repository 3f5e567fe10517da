// The rows this subsystem stores into its suite, in store order.
#include "frame/registration.h"
#include "paint/paint_routines.h"

namespace fennick {

namespace {

const RoutineRow kRows[] = {
    FENNICK_ROW(10, SSE2, PaintColorOpacity8),
    FENNICK_ROW(28, SSE2, PaintColorOpacity8Planes3),
    FENNICK_ROW(29, SSE2, PaintColorOpacity8Planes4),
    FENNICK_ROW(61, SSE2, PaintColorOpacity16),
    FENNICK_ROW(62, SSE2, PaintColorOpacity16Planes3),
    FENNICK_ROW(63, SSE2, PaintColorOpacity16Planes4),
    FENNICK_ROW(4, SSE2, PaintColor8),
    FENNICK_ROW(26, SSE2, PaintColor8Planes3),
    FENNICK_ROW(27, SSE2, PaintColor8Planes4),
    FENNICK_ROW(55, SSE2, PaintColor16),
    FENNICK_ROW(56, SSE2, PaintColor16Planes3),
    FENNICK_ROW(57, SSE2, PaintColor16Planes4),
    FENNICK_ROW(5, SSE2, LightenColor8),
    FENNICK_ROW(81, SSE2, LightenColor16),
    FENNICK_ROW(7, SSE2, FillAboveThreshold8),
    FENNICK_ROW(24, SSE2, FillAboveThreshold8Planes3),
    FENNICK_ROW(25, SSE2, FillAboveThreshold8Planes4),
    FENNICK_ROW(58, SSE2, FillAboveThreshold16),
    FENNICK_ROW(59, SSE2, FillAboveThreshold16Planes3),
    FENNICK_ROW(60, SSE2, FillAboveThreshold16Planes4),
    FENNICK_ROW(17, SSE2, PaintSource8),
    FENNICK_ROW(34, SSE2, PaintSource8Planes3),
    FENNICK_ROW(35, SSE2, PaintSource8Planes4),
    FENNICK_ROW(84, SSE2, PaintSource16),
    FENNICK_ROW(85, SSE2, PaintSource16Planes3),
    FENNICK_ROW(86, SSE2, PaintSource16Planes4),
    FENNICK_ROW(13, SSE2, PaintSourceOpacity8),
    FENNICK_ROW(36, SSE2, PaintSourceOpacity8Planes3),
    FENNICK_ROW(37, SSE2, PaintSourceOpacity8Planes4),
    FENNICK_ROW(87, SSE2, PaintSourceOpacity16),
    FENNICK_ROW(88, SSE2, PaintSourceOpacity16Planes3),
    FENNICK_ROW(89, SSE2, PaintSourceOpacity16Planes4),
    FENNICK_ROW(18, SSE2, FadePlanes8),
    FENNICK_ROW(38, SSE2, AccumulateCoverage8),
    FENNICK_ROW(9, SSE2, RaiseAboveThreshold8),
    FENNICK_ROW(92, SSE2, FadePlanes16),
    FENNICK_ROW(79, SSE2, AccumulateCoverage16),
};

}  // namespace

namespace sse2 {
const RoutineTable kPaintingRows{kRows};
}

}  // namespace fennick
