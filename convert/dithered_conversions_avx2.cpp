// The AVX2 forms of the 16-bit to 8-bit conversions: the body of
// convert/dithered_kernels.h on 256-bit vectors, with their rows.
#include "simd/avx2.h"

#include "convert/dithered_kernels.h"
#include "frame/registration.h"

namespace fennick::avx2 {

void Convert16To8(const uint16_t* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                  int32_t destinationStride, uint8_t dither) {
  Convert16To8Planes<__m256i>(Convert16To8, source, destination, rows, columns, sourceStride, destinationStride,
                              dither);
}

void Convert16To8Planes3(const uint16_t* source0, const uint16_t* source1, const uint16_t* source2,
                         uint8_t* destination0, uint8_t* destination1, uint8_t* destination2, int32_t rows,
                         int32_t columns, int32_t sourceStride, int32_t destinationStride, uint8_t dither) {
  Convert16To8Planes3Of<__m256i>(Convert16To8Planes3, source0, source1, source2, destination0, destination1,
                                 destination2, rows, columns, sourceStride, destinationStride, dither);
}

constinit const RoutineRow kRowList[] = {
    Row<Gate::FastAVX2, Convert16To8Planes3>(kConvert16To8Planes3),
    Row<Gate::FastAVX2, Convert16To8>(kConvert16To8),
};
constinit const RoutineTable kDitheredConversionRows{kRowList};

}  // namespace fennick::avx2
