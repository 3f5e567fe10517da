// The 8-bit box means and the vertical box mean in 128-bit vectors, the 16-bit
// box mean in its 128-bit instantiation.
// The vocabulary first: the shared body is written in it.
#include "simd/sse2.h"

#include "filter/box_means.h"

namespace fennick {

namespace sse2 {

void BoxMean8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
              int32_t destinationStride, int32_t radius) {
  BoxMean8Rows<__m128i>(BoxMean8, source, destination, rows, columns, sourceStride, destinationStride, radius);
}

void BoxMean16(const uint16_t* source, uint16_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
               int32_t destinationStride, int32_t radius) {
  BoxMean16Rows<__m128i>(BoxMean16, source, destination, rows, columns, sourceStride, destinationStride, radius);
}

}  // namespace sse2

namespace sse {

void BoxMeanVertical8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                      int32_t destinationStride, int32_t height) {
  BoxMeanVertical8Rows<__m128i>(BoxMeanVertical8, source, destination, rows, columns, sourceStride, destinationStride,
                                height);
}

}  // namespace sse

}  // namespace fennick
