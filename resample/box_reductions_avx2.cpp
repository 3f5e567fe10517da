// The AVX2 forms of the box reductions: strips of 32 samples, then of 16,
// then single outputs, so that every output is formed, and every byte read,
// as by the 128-bit forms. Row runs take their column sums as unit-wide boxes
// do (16-bit lanes widened every 128 rows), which gives the same 32-bit sums.
#include "simd/avx2.h"

#include "frame/registration.h"
#include "resample/box_reduction_kernels.h"

namespace fennick {

namespace avx2 {

void AverageRowRuns8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t width, const uint32_t* runs,
                     int32_t sourceStride, int32_t destinationStride) {
  if (rows < 1 || width < 1) return;
  for (int32_t r = 0; r < rows; ++r, destination += destinationStride) {
    const uint32_t n = runs[r];
    if (n == 0) continue;
    const uint32_t q = (uint32_t(1) << 24) / n;
    int32_t x = RunStrips<__m256i>(source, destination, 0, width, n, sourceStride, q);
    x = RunStrips<__m128i>(source, destination, x, width, n, sourceStride, q);
    RunColumnsSingly(source, destination, x, width, n, sourceStride, q);
    source += int64_t(n) * sourceStride;
  }
  _mm256_zeroupper();
}

void BoxReduce8(const uint8_t* source, uint8_t* destination, uint32_t rows, uint32_t width, int32_t sourceRowStride,
                int32_t sourcePixelStep, int32_t destinationRowStride, int32_t destinationPixelStep,
                uint32_t boxWidth, uint32_t boxHeight) {
  BoxReduceBy<__m256i, __m128i>(source, destination, rows, width, sourceRowStride, sourcePixelStep,
                                destinationRowStride, destinationPixelStep, boxWidth, boxHeight);
  _mm256_zeroupper();
}

namespace {
constinit const RoutineRow kRowList[] = {Row<Gate::FastAVX2, BoxReduce8>(kBoxReduce8),
                               Row<Gate::FastAVX2, AverageRowRuns8>(kAverageRowRuns8)};
}  // namespace
constinit const RoutineTable kBoxReductionRows{kRowList};

}  // namespace avx2

}  // namespace fennick
