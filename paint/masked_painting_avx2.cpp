// The AVX2 forms of the masked painting: the bodies of
// paint/masked_painting_kernels.h on 256-bit vectors, with their rows.
#include "simd/avx2.h"

#include "frame/registration.h"
#include "paint/masked_painting_kernels.h"

#define FENNICK_PAINT_TIER avx2
#define FENNICK_PAINT_VECTOR __m256i
#include "paint/masked_painting_forms.inc"

namespace fennick::avx2 {

const RoutineRow kRowList[] = {
    Row<Gate::FastAVX2>(kPaintColorOpacity8, PaintColorOpacity8),
    Row<Gate::FastAVX2>(kPaintColorOpacity8Planes3, PaintColorOpacity8Planes3),
    Row<Gate::FastAVX2>(kPaintColorOpacity8Planes4, PaintColorOpacity8Planes4),
    Row<Gate::FastAVX2>(kPaintColorOpacity16, PaintColorOpacity16),
    Row<Gate::FastAVX2>(kPaintColorOpacity16Planes3, PaintColorOpacity16Planes3),
    Row<Gate::FastAVX2>(kPaintColorOpacity16Planes4, PaintColorOpacity16Planes4),
    Row<Gate::FastAVX2>(kPaintColor8, PaintColor8),
    Row<Gate::FastAVX2>(kPaintColor8Planes3, PaintColor8Planes3),
    Row<Gate::FastAVX2>(kPaintColor8Planes4, PaintColor8Planes4),
    Row<Gate::FastAVX2>(kPaintColor16, PaintColor16),
    Row<Gate::FastAVX2>(kPaintColor16Planes3, PaintColor16Planes3),
    Row<Gate::FastAVX2>(kPaintColor16Planes4, PaintColor16Planes4),
    Row<Gate::FastAVX2>(kFillAboveThreshold8, FillAboveThreshold8),
    Row<Gate::FastAVX2>(kFillAboveThreshold8Planes3, FillAboveThreshold8Planes3),
    Row<Gate::FastAVX2>(kFillAboveThreshold8Planes4, FillAboveThreshold8Planes4),
    Row<Gate::FastAVX2>(kFillAboveThreshold16, FillAboveThreshold16),
    Row<Gate::FastAVX2>(kFillAboveThreshold16Planes3, FillAboveThreshold16Planes3),
    Row<Gate::FastAVX2>(kFillAboveThreshold16Planes4, FillAboveThreshold16Planes4),
    Row<Gate::FastAVX2>(kPaintSource8, PaintSource8),
    Row<Gate::FastAVX2>(kPaintSource8Planes3, PaintSource8Planes3),
    Row<Gate::FastAVX2>(kPaintSource8Planes4, PaintSource8Planes4),
    Row<Gate::FastAVX2>(kPaintSource16, PaintSource16),
    Row<Gate::FastAVX2>(kPaintSource16Planes3, PaintSource16Planes3),
    Row<Gate::FastAVX2>(kPaintSource16Planes4, PaintSource16Planes4),
    Row<Gate::FastAVX2>(kPaintSourceOpacity8, PaintSourceOpacity8),
    Row<Gate::FastAVX2>(kPaintSourceOpacity8Planes3, PaintSourceOpacity8Planes3),
    Row<Gate::FastAVX2>(kPaintSourceOpacity8Planes4, PaintSourceOpacity8Planes4),
    Row<Gate::FastAVX2>(kPaintSourceOpacity16, PaintSourceOpacity16),
    Row<Gate::FastAVX2>(kPaintSourceOpacity16Planes3, PaintSourceOpacity16Planes3),
    Row<Gate::FastAVX2>(kPaintSourceOpacity16Planes4, PaintSourceOpacity16Planes4),
};
const RoutineTable kMaskedPaintingRows{kRowList};

}  // namespace fennick::avx2
