// The AVX2 forms of the lightening, the raising under a thresholded mask and
// the fading: the bodies of paint/fade_kernels.h on 256-bit vectors, with
// their rows.
#include "simd/avx2.h"

#include "frame/registration.h"
#include "paint/fade_kernels.h"

#define FENNICK_PAINT_TIER avx2
#define FENNICK_PAINT_VECTOR __m256i
#include "paint/lighten_fade_forms.inc"

namespace fennick::avx2 {

const RoutineRow kRowList[] = {
    Row<Gate::FastAVX2>(kLightenColor16, LightenColor16),
    Row<Gate::FastAVX2>(kFadePlanes16, FadePlanes16),
    Row<Gate::FastAVX2>(kLightenColor8, LightenColor8),
    Row<Gate::FastAVX2>(kRaiseAboveThreshold8, RaiseAboveThreshold8),
    Row<Gate::FastAVX2>(kFadePlanes8, FadePlanes8),
};
const RoutineTable kFadeRows{kRowList};

}  // namespace fennick::avx2
