// Column convolution in 128-bit vectors.
// The vocabulary first: the shared body is written in it.
#include "simd/sse2.h"

#include "filter/column_convolution.h"

namespace fennick::sse2 {

void ConvolveColumns8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                      int32_t destinationStride, const ColumnKernelRecord* kernel) {
  ConvolveColumns<__m128i>(source, destination, rows, columns, sourceStride, destinationStride, kernel);
}

void ConvolveColumns16(const uint16_t* source, uint16_t* destination, int32_t rows, int32_t columns,
                       int32_t sourceStride, int32_t destinationStride, const ColumnKernelRecord* kernel) {
  ConvolveColumns<__m128i>(source, destination, rows, columns, sourceStride, destinationStride, kernel);
}

}  // namespace fennick::sse2
