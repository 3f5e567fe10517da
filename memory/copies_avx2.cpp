// The AVX2 forms of the stepped copies (256-bit reversals and transpositions;
// the other paths as at 128 bits); their rows are in memory_table.cpp.
#include "simd/avx2.h"

#include "memory/stepped_copy.h"

namespace fennick::avx2 {

void CopySteppedBytes(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                      int32_t sourceRowStride, int32_t destinationRowStride, int32_t sourceColumnStep,
                      int32_t destinationColumnStep) {
  CopySteppedOf<__m256i>(source, destination, rows, columns, sourceRowStride, destinationRowStride, sourceColumnStep,
                         destinationColumnStep);
}

void CopySteppedWords(const uint16_t* source, uint16_t* destination, int32_t rows, int32_t columns,
                      int32_t sourceRowStride, int32_t destinationRowStride, int32_t sourceColumnStep,
                      int32_t destinationColumnStep) {
  CopySteppedOf<__m256i>(source, destination, rows, columns, sourceRowStride, destinationRowStride, sourceColumnStep,
                         destinationColumnStep);
}

}  // namespace fennick::avx2
