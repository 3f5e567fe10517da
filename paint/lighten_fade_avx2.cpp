// The AVX2 forms of the 16-bit lightening and fading: the bodies of
// paint/fade_kernels.h on 256-bit vectors, with their rows.
#include "simd/avx2.h"

#include "frame/registration.h"
#include "paint/fade_kernels.h"

namespace fennick::avx2 {

void LightenColor16(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width, uint16_t* destination,
                    int32_t destinationStride, int32_t value, const PlaneSetRecord* planeSet) {
  LightenColor16Rows<__m256i>(maskPlane, row, col, rows, width, destination, destinationStride, value, planeSet);
}

void FadePlanes16(int32_t sourcePlane, int32_t destinationPlane, int32_t planeCount, int32_t row, int32_t col,
                  int32_t rows, int32_t width, int32_t opacity, const PlaneSetRecord* planeSet) {
  FadePlanes16Rows<__m256i>(sourcePlane, destinationPlane, planeCount, row, col, rows, width, opacity, planeSet);
}

const RoutineRow kRowList[] = {
    Row<Gate::FastAVX2>(kLightenColor16, LightenColor16),
    Row<Gate::FastAVX2>(kFadePlanes16, FadePlanes16),
};
const RoutineTable kFadeRows{kRowList};

}  // namespace fennick::avx2
