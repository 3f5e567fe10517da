// The AVX2 forms of the masked painting: the bodies of
// paint/masked_painting_kernels.h on 256-bit vectors, with their rows.
#include "simd/avx2.h"

#include "frame/registration.h"
#include "paint/masked_painting_kernels.h"

#define FENNICK_PAINT_TIER avx2
#define FENNICK_PAINT_VECTOR __m256i
#include "paint/masked_painting_forms.inc"

namespace fennick::avx2 {

constinit const RoutineRow kRowList[] = {
    Row<Gate::FastAVX2, PaintColorOpacity8>(kPaintColorOpacity8),
    Row<Gate::FastAVX2, PaintColorOpacity8Planes3>(kPaintColorOpacity8Planes3),
    Row<Gate::FastAVX2, PaintColorOpacity8Planes4>(kPaintColorOpacity8Planes4),
    Row<Gate::FastAVX2, PaintColorOpacity16>(kPaintColorOpacity16),
    Row<Gate::FastAVX2, PaintColorOpacity16Planes3>(kPaintColorOpacity16Planes3),
    Row<Gate::FastAVX2, PaintColorOpacity16Planes4>(kPaintColorOpacity16Planes4),
    Row<Gate::FastAVX2, PaintColor8>(kPaintColor8),
    Row<Gate::FastAVX2, PaintColor8Planes3>(kPaintColor8Planes3),
    Row<Gate::FastAVX2, PaintColor8Planes4>(kPaintColor8Planes4),
    Row<Gate::FastAVX2, PaintColor16>(kPaintColor16),
    Row<Gate::FastAVX2, PaintColor16Planes3>(kPaintColor16Planes3),
    Row<Gate::FastAVX2, PaintColor16Planes4>(kPaintColor16Planes4),
    Row<Gate::FastAVX2, FillAboveThreshold8>(kFillAboveThreshold8),
    Row<Gate::FastAVX2, FillAboveThreshold8Planes3>(kFillAboveThreshold8Planes3),
    Row<Gate::FastAVX2, FillAboveThreshold8Planes4>(kFillAboveThreshold8Planes4),
    Row<Gate::FastAVX2, FillAboveThreshold16>(kFillAboveThreshold16),
    Row<Gate::FastAVX2, FillAboveThreshold16Planes3>(kFillAboveThreshold16Planes3),
    Row<Gate::FastAVX2, FillAboveThreshold16Planes4>(kFillAboveThreshold16Planes4),
    Row<Gate::FastAVX2, PaintSource8>(kPaintSource8),
    Row<Gate::FastAVX2, PaintSource8Planes3>(kPaintSource8Planes3),
    Row<Gate::FastAVX2, PaintSource8Planes4>(kPaintSource8Planes4),
    Row<Gate::FastAVX2, PaintSource16>(kPaintSource16),
    Row<Gate::FastAVX2, PaintSource16Planes3>(kPaintSource16Planes3),
    Row<Gate::FastAVX2, PaintSource16Planes4>(kPaintSource16Planes4),
    Row<Gate::FastAVX2, PaintSourceOpacity8>(kPaintSourceOpacity8),
    Row<Gate::FastAVX2, PaintSourceOpacity8Planes3>(kPaintSourceOpacity8Planes3),
    Row<Gate::FastAVX2, PaintSourceOpacity8Planes4>(kPaintSourceOpacity8Planes4),
    Row<Gate::FastAVX2, PaintSourceOpacity16>(kPaintSourceOpacity16),
    Row<Gate::FastAVX2, PaintSourceOpacity16Planes3>(kPaintSourceOpacity16Planes3),
    Row<Gate::FastAVX2, PaintSourceOpacity16Planes4>(kPaintSourceOpacity16Planes4),
};
constinit const RoutineTable kMaskedPaintingRows{kRowList};

}  // namespace fennick::avx2
