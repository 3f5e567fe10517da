// Rectangle copies and copies of arrays addressed by a row stride and a column
// step on both sides: plain copies, broadcasts, reversals, transpositions.
#include "memory/copy_rect.h"
#include "memory/stepped_copy.h"

namespace fennick {

namespace sse2 {

void CopyRect(const void* source, void* destination, int32_t rows, int32_t rowBytes, int32_t sourceStride,
              int32_t destinationStride) {
  CopyRectThroughBlockCopy(source, destination, rows, rowBytes, sourceStride, destinationStride);
}

void CopySteppedBytes(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                      int32_t sourceRowStride, int32_t destinationRowStride, int32_t sourceColumnStep,
                      int32_t destinationColumnStep) {
  CopySteppedOf<__m128i>(source, destination, rows, columns, sourceRowStride, destinationRowStride, sourceColumnStep,
                         destinationColumnStep);
}

void CopySteppedWords(const uint16_t* source, uint16_t* destination, int32_t rows, int32_t columns,
                      int32_t sourceRowStride, int32_t destinationRowStride, int32_t sourceColumnStep,
                      int32_t destinationColumnStep) {
  CopySteppedOf<__m128i>(source, destination, rows, columns, sourceRowStride, destinationRowStride, sourceColumnStep,
                         destinationColumnStep);
}

}  // namespace sse2
}  // namespace fennick
