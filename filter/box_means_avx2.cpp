// The box means in 256-bit vectors: column sums sixteen 16-bit or eight
// 32-bit lanes per vector, sixteen outputs per step of the horizontal pass;
// the vertical mean 32 outputs per step.
// The vocabulary first: the shared body is written in it.
#include "simd/avx2.h"

#include "filter/box_means.h"
#include "frame/registration.h"

namespace fennick {
namespace avx2 {

void BoxMean8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
              int32_t destinationStride, int32_t radius) {
  BoxMean8Rows<__m256i>(BoxMean8, source, destination, rows, columns, sourceStride, destinationStride, radius);
}

void BoxMean16(const uint16_t* source, uint16_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
               int32_t destinationStride, int32_t radius) {
  BoxMean16Rows<__m256i>(BoxMean16, source, destination, rows, columns, sourceStride, destinationStride, radius);
}

void BoxMeanVertical8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                      int32_t destinationStride, int32_t height) {
  BoxMeanVertical8Rows<__m256i>(BoxMeanVertical8, source, destination, rows, columns, sourceStride, destinationStride,
                                height);
  _mm256_zeroupper();
}

// Stored after the SSE4.1 rows of the filter subsystem.
constinit const RoutineRow kRowList[] = {
    Row<Gate::FastAVX2, BoxMean8>(kBoxMean8),
    Row<Gate::FastAVX2, BoxMean16>(kBoxMean16),
    Row<Gate::FastAVX2, BoxMeanVertical8>(kBoxMeanVertical8),
};
constinit const RoutineTable kBoxMeanRows{kRowList};

}  // namespace avx2
}  // namespace fennick
