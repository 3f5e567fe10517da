// The shaped-kernel mean in 256-bit vectors: sixteen outputs per step of a
// directly summed 3 x 3 kernel; other kernels take the same incremental path
// as the 128-bit form.
// The vocabulary first: the shared body is written in it.
#include "simd/avx2.h"

#include "filter/shaped_mean.h"
#include "frame/registration.h"

namespace fennick {
namespace avx2 {

void ShapedMean16(const uint16_t* source, uint16_t* destination, int32_t rows, int32_t columns,
                  int32_t sourceStride, int32_t destinationStride, const ShapedMeanRecord* record) {
  ShapedMean16Rows<__m256i>(ShapedMean16, source, destination, rows, columns, sourceStride, destinationStride, record);
  _mm256_zeroupper();
}

// Stored after the SSE4.1 rows of the filter subsystem.
constinit const RoutineRow kRowList[] = {
    Row<Gate::FastAVX2, ShapedMean16>(kShapedMean16),
};
constinit const RoutineTable kShapedMeanRows{kRowList};

}  // namespace avx2
}  // namespace fennick
