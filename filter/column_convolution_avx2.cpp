// Column convolution in 256-bit vectors.
// The vocabulary first: the shared body is written in it.
#include "simd/avx2.h"

#include "filter/column_convolution.h"
#include "frame/registration.h"

namespace fennick::avx2 {

void ConvolveColumns8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                      int32_t destinationStride, const ColumnKernelRecord* kernel) {
  ConvolveColumns<__m256i>(source, destination, rows, columns, sourceStride, destinationStride, kernel);
}

void ConvolveColumns16(const uint16_t* source, uint16_t* destination, int32_t rows, int32_t columns,
                       int32_t sourceStride, int32_t destinationStride, const ColumnKernelRecord* kernel) {
  ConvolveColumns<__m256i>(source, destination, rows, columns, sourceStride, destinationStride, kernel);
}

// Stored after the SSE4.1 rows of the filter subsystem.
constinit const RoutineRow kRowList[] = {
    Row<Gate::FastAVX2, ConvolveColumns8>(kConvolveColumns8),
    Row<Gate::FastAVX2, ConvolveColumns16>(kConvolveColumns16),
};
constinit const RoutineTable kColumnConvolutionRows{kRowList};

}  // namespace fennick::avx2
