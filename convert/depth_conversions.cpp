// Conversions without dithering: 16-bit range changes in place, 8-bit to
// 16-bit, and float to 8-bit (the bodies in convert/depth_kernels.h).
#include "convert/depth_kernels.h"

namespace fennick {

namespace scalar {

// Stored on every processor, before the SSE2 group: SSE2 belongs to x86-64,
// so the eight-lane groups of the range changes need no gate.
void RescaleRange16(uint16_t* plane, int32_t sourceMaximum, int32_t targetMaximum, int32_t rows, int32_t columns,
                    int32_t stride) {
  RescaleRange16Rows<__m128i>(plane, sourceMaximum, targetMaximum, rows, columns, stride);
}

}  // namespace scalar

namespace sse2 {

void Convert8To16(const uint8_t* source, uint16_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                  int32_t destinationStride) {
  Convert8To16Rows<__m128i>(source, destination, rows, columns, sourceStride, destinationStride);
}

void ConvertFloatTo8(const float* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                     int32_t destinationStride, uint8_t flag) {
  ConvertFloatTo8Rows<__m128i>(source, destination, rows, columns, sourceStride, destinationStride, flag);
}

}  // namespace sse2

}  // namespace fennick
