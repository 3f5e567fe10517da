// The AVX2 forms of the conversions without dithering: the bodies of
// convert/depth_kernels.h on 256-bit vectors, with their rows.
#include "simd/avx2.h"

#include "convert/depth_kernels.h"
#include "frame/registration.h"

namespace fennick::avx2 {

void RescaleRange16(uint16_t* plane, int32_t sourceMaximum, int32_t targetMaximum, int32_t rows, int32_t columns,
                    int32_t stride) {
  RescaleRange16Rows<__m256i>(plane, sourceMaximum, targetMaximum, rows, columns, stride);
}

void Convert8To16(const uint8_t* source, uint16_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                  int32_t destinationStride) {
  Convert8To16Rows<__m256i>(source, destination, rows, columns, sourceStride, destinationStride);
}

void ConvertFloatTo8(const float* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                     int32_t destinationStride, uint8_t flag) {
  ConvertFloatTo8Rows<__m256i>(source, destination, rows, columns, sourceStride, destinationStride, flag);
}

constinit const RoutineRow kRowList[] = {
    Row<Gate::FastAVX2, RescaleRange16>(kRescaleRange16),
    Row<Gate::FastAVX2, Convert8To16>(kConvert8To16),
    Row<Gate::FastAVX2, ConvertFloatTo8>(kConvertFloatTo8),
};
constinit const RoutineTable kDepthConversionRows{kRowList};

}  // namespace fennick::avx2
