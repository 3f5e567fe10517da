// 16-bit (0..32768) to 8-bit conversion, rounded to nearest or dithered
// (the body in convert/dithered_kernels.h), at 128 bits.
#include "convert/dithered_kernels.h"

namespace fennick::sse2 {

void Convert16To8(const uint16_t* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                  int32_t destinationStride, uint8_t dither) {
  Convert16To8Planes<__m128i>(Convert16To8, source, destination, rows, columns, sourceStride, destinationStride,
                              dither);
}

void Convert16To8Planes3(const uint16_t* source0, const uint16_t* source1, const uint16_t* source2,
                         uint8_t* destination0, uint8_t* destination1, uint8_t* destination2, int32_t rows,
                         int32_t columns, int32_t sourceStride, int32_t destinationStride, uint8_t dither) {
  Convert16To8Planes3Of<__m128i>(Convert16To8Planes3, source0, source1, source2, destination0, destination1,
                                 destination2, rows, columns, sourceStride, destinationStride, dither);
}

}  // namespace fennick::sse2
