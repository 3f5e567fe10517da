// The rows this subsystem stores into 'pntg', in store order, all under SSE2.
#include "frame/registration.h"
#include "paint/paint_routines.h"

namespace fennick {
namespace {

constinit const RoutineRow kRows[] = {
    Row<Gate::SSE2, sse2::PaintColorOpacity8>(kPaintColorOpacity8),
    Row<Gate::SSE2, sse2::PaintColorOpacity8Planes3>(kPaintColorOpacity8Planes3),
    Row<Gate::SSE2, sse2::PaintColorOpacity8Planes4>(kPaintColorOpacity8Planes4),
    Row<Gate::SSE2, sse2::PaintColorOpacity16>(kPaintColorOpacity16),
    Row<Gate::SSE2, sse2::PaintColorOpacity16Planes3>(kPaintColorOpacity16Planes3),
    Row<Gate::SSE2, sse2::PaintColorOpacity16Planes4>(kPaintColorOpacity16Planes4),
    Row<Gate::SSE2, sse2::PaintColor8>(kPaintColor8),
    Row<Gate::SSE2, sse2::PaintColor8Planes3>(kPaintColor8Planes3),
    Row<Gate::SSE2, sse2::PaintColor8Planes4>(kPaintColor8Planes4),
    Row<Gate::SSE2, sse2::PaintColor16>(kPaintColor16),
    Row<Gate::SSE2, sse2::PaintColor16Planes3>(kPaintColor16Planes3),
    Row<Gate::SSE2, sse2::PaintColor16Planes4>(kPaintColor16Planes4),
    Row<Gate::SSE2, sse2::LightenColor8>(kLightenColor8),
    Row<Gate::SSE2, sse2::LightenColor16>(kLightenColor16),
    Row<Gate::SSE2, sse2::FillAboveThreshold8>(kFillAboveThreshold8),
    Row<Gate::SSE2, sse2::FillAboveThreshold8Planes3>(kFillAboveThreshold8Planes3),
    Row<Gate::SSE2, sse2::FillAboveThreshold8Planes4>(kFillAboveThreshold8Planes4),
    Row<Gate::SSE2, sse2::FillAboveThreshold16>(kFillAboveThreshold16),
    Row<Gate::SSE2, sse2::FillAboveThreshold16Planes3>(kFillAboveThreshold16Planes3),
    Row<Gate::SSE2, sse2::FillAboveThreshold16Planes4>(kFillAboveThreshold16Planes4),
    Row<Gate::SSE2, sse2::PaintSource8>(kPaintSource8),
    Row<Gate::SSE2, sse2::PaintSource8Planes3>(kPaintSource8Planes3),
    Row<Gate::SSE2, sse2::PaintSource8Planes4>(kPaintSource8Planes4),
    Row<Gate::SSE2, sse2::PaintSource16>(kPaintSource16),
    Row<Gate::SSE2, sse2::PaintSource16Planes3>(kPaintSource16Planes3),
    Row<Gate::SSE2, sse2::PaintSource16Planes4>(kPaintSource16Planes4),
    Row<Gate::SSE2, sse2::PaintSourceOpacity8>(kPaintSourceOpacity8),
    Row<Gate::SSE2, sse2::PaintSourceOpacity8Planes3>(kPaintSourceOpacity8Planes3),
    Row<Gate::SSE2, sse2::PaintSourceOpacity8Planes4>(kPaintSourceOpacity8Planes4),
    Row<Gate::SSE2, sse2::PaintSourceOpacity16>(kPaintSourceOpacity16),
    Row<Gate::SSE2, sse2::PaintSourceOpacity16Planes3>(kPaintSourceOpacity16Planes3),
    Row<Gate::SSE2, sse2::PaintSourceOpacity16Planes4>(kPaintSourceOpacity16Planes4),
    Row<Gate::SSE2, sse2::FadePlanes8>(kFadePlanes8),
    Row<Gate::SSE2, sse2::AccumulateCoverage8>(kAccumulateCoverage8),
    Row<Gate::SSE2, sse2::RaiseAboveThreshold8>(kRaiseAboveThreshold8),
    Row<Gate::SSE2, sse2::FadePlanes16>(kFadePlanes16),
    Row<Gate::SSE2, sse2::AccumulateCoverage16>(kAccumulateCoverage16),
};

}  // namespace

namespace sse2 {
constinit const RoutineTable kPaintingRows{kRows};
}

}  // namespace fennick
