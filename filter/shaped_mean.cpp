// The shaped-kernel mean in its 128-bit instantiation.
// The vocabulary first: the shared body is written in it.
#include "simd/sse2.h"

#include "filter/shaped_mean.h"

namespace fennick {
namespace sse2 {

void ShapedMean16(const uint16_t* source, uint16_t* destination, int32_t rows, int32_t columns,
                  int32_t sourceStride, int32_t destinationStride, const ShapedMeanRecord* record) {
  ShapedMean16Rows<__m128i>(ShapedMean16, source, destination, rows, columns, sourceStride, destinationStride, record);
}

}  // namespace sse2
}  // namespace fennick
