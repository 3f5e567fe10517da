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

constinit const RoutineRow kRowList[] = {
    Row<Gate::FastAVX2, LightenColor16>(kLightenColor16),
    Row<Gate::FastAVX2, FadePlanes16>(kFadePlanes16),
    Row<Gate::FastAVX2, LightenColor8>(kLightenColor8),
    Row<Gate::FastAVX2, RaiseAboveThreshold8>(kRaiseAboveThreshold8),
    Row<Gate::FastAVX2, FadePlanes8>(kFadePlanes8),
};
constinit const RoutineTable kFadeRows{kRowList};

}  // namespace fennick::avx2
