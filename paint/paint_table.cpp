// The rows this subsystem stores into 'pntg', in store order, all under SSE2.
#include "frame/registration.h"
#include "paint/paint_routines.h"

namespace fennick {
namespace {

const RoutineRow kRows[] = {
    Row<Gate::SSE2>(kPaintColorOpacity8, sse2::PaintColorOpacity8),
    Row<Gate::SSE2>(kPaintColorOpacity8Planes3, sse2::PaintColorOpacity8Planes3),
    Row<Gate::SSE2>(kPaintColorOpacity8Planes4, sse2::PaintColorOpacity8Planes4),
    Row<Gate::SSE2>(kPaintColorOpacity16, sse2::PaintColorOpacity16),
    Row<Gate::SSE2>(kPaintColorOpacity16Planes3, sse2::PaintColorOpacity16Planes3),
    Row<Gate::SSE2>(kPaintColorOpacity16Planes4, sse2::PaintColorOpacity16Planes4),
    Row<Gate::SSE2>(kPaintColor8, sse2::PaintColor8),
    Row<Gate::SSE2>(kPaintColor8Planes3, sse2::PaintColor8Planes3),
    Row<Gate::SSE2>(kPaintColor8Planes4, sse2::PaintColor8Planes4),
    Row<Gate::SSE2>(kPaintColor16, sse2::PaintColor16),
    Row<Gate::SSE2>(kPaintColor16Planes3, sse2::PaintColor16Planes3),
    Row<Gate::SSE2>(kPaintColor16Planes4, sse2::PaintColor16Planes4),
    Row<Gate::SSE2>(kLightenColor8, sse2::LightenColor8),
    Row<Gate::SSE2>(kLightenColor16, sse2::LightenColor16),
    Row<Gate::SSE2>(kFillAboveThreshold8, sse2::FillAboveThreshold8),
    Row<Gate::SSE2>(kFillAboveThreshold8Planes3, sse2::FillAboveThreshold8Planes3),
    Row<Gate::SSE2>(kFillAboveThreshold8Planes4, sse2::FillAboveThreshold8Planes4),
    Row<Gate::SSE2>(kFillAboveThreshold16, sse2::FillAboveThreshold16),
    Row<Gate::SSE2>(kFillAboveThreshold16Planes3, sse2::FillAboveThreshold16Planes3),
    Row<Gate::SSE2>(kFillAboveThreshold16Planes4, sse2::FillAboveThreshold16Planes4),
    Row<Gate::SSE2>(kPaintSource8, sse2::PaintSource8),
    Row<Gate::SSE2>(kPaintSource8Planes3, sse2::PaintSource8Planes3),
    Row<Gate::SSE2>(kPaintSource8Planes4, sse2::PaintSource8Planes4),
    Row<Gate::SSE2>(kPaintSource16, sse2::PaintSource16),
    Row<Gate::SSE2>(kPaintSource16Planes3, sse2::PaintSource16Planes3),
    Row<Gate::SSE2>(kPaintSource16Planes4, sse2::PaintSource16Planes4),
    Row<Gate::SSE2>(kPaintSourceOpacity8, sse2::PaintSourceOpacity8),
    Row<Gate::SSE2>(kPaintSourceOpacity8Planes3, sse2::PaintSourceOpacity8Planes3),
    Row<Gate::SSE2>(kPaintSourceOpacity8Planes4, sse2::PaintSourceOpacity8Planes4),
    Row<Gate::SSE2>(kPaintSourceOpacity16, sse2::PaintSourceOpacity16),
    Row<Gate::SSE2>(kPaintSourceOpacity16Planes3, sse2::PaintSourceOpacity16Planes3),
    Row<Gate::SSE2>(kPaintSourceOpacity16Planes4, sse2::PaintSourceOpacity16Planes4),
    Row<Gate::SSE2>(kFadePlanes8, sse2::FadePlanes8),
    Row<Gate::SSE2>(kAccumulateCoverage8, sse2::AccumulateCoverage8),
    Row<Gate::SSE2>(kRaiseAboveThreshold8, sse2::RaiseAboveThreshold8),
    Row<Gate::SSE2>(kFadePlanes16, sse2::FadePlanes16),
    Row<Gate::SSE2>(kAccumulateCoverage16, sse2::AccumulateCoverage16),
};

}  // namespace

namespace sse2 {
const RoutineTable kPaintingRows{kRows};
}

}  // namespace fennick
