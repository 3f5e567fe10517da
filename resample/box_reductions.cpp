// Box reductions: means of runs of rows, and of whole boxes of pixels.
#include <emmintrin.h>

#include <cstdint>

#include "resample/box_reduction_kernels.h"

namespace fennick {

namespace sse2 {

void AverageRowRuns8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t width, const uint32_t* runs,
                     int32_t sourceStride, int32_t destinationStride) {
  if (rows < 1 || width < 1) return;
  const __m128i zero = _mm_setzero_si128();
  for (int32_t r = 0; r < rows; ++r, destination += destinationStride) {
    const uint32_t n = runs[r];
    if (n == 0) continue;
    const uint32_t q = (uint32_t(1) << 24) / n;
    const __m128i half = _mm_set1_epi32(int32_t(n / 2));
    const __m128i scale = _mm_set1_epi32(int32_t(q));
    int32_t x = 0;
    for (; x + 16 <= width; x += 16) {
      __m128i sum[4] = {half, half, half, half};
      const uint8_t* p = source + x;
      for (uint32_t i = 0; i < n; ++i, p += sourceStride) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i low = _mm_unpacklo_epi8(bytes, zero), high = _mm_unpackhi_epi8(bytes, zero);
        sum[0] = _mm_add_epi32(sum[0], _mm_unpacklo_epi16(low, zero));
        sum[1] = _mm_add_epi32(sum[1], _mm_unpackhi_epi16(low, zero));
        sum[2] = _mm_add_epi32(sum[2], _mm_unpacklo_epi16(high, zero));
        sum[3] = _mm_add_epi32(sum[3], _mm_unpackhi_epi16(high, zero));
      }
      const __m128i words = _mm_packs_epi32(ShiftedProducts<24>(sum[0], scale), ShiftedProducts<24>(sum[1], scale));
      const __m128i words2 = _mm_packs_epi32(ShiftedProducts<24>(sum[2], scale), ShiftedProducts<24>(sum[3], scale));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + x), _mm_packus_epi16(words, words2));
    }
    RunColumnsSingly(source, destination, x, width, n, sourceStride, q);
    source += int64_t(n) * sourceStride;
  }
}

}  // namespace sse2

namespace sse {

void BoxReduce8(const uint8_t* source, uint8_t* destination, uint32_t rows, uint32_t width, int32_t sourceRowStride,
                int32_t sourcePixelStep, int32_t destinationRowStride, int32_t destinationPixelStep,
                uint32_t boxWidth, uint32_t boxHeight) {
  BoxReduceBy<__m128i>(source, destination, rows, width, sourceRowStride, sourcePixelStep, destinationRowStride,
                       destinationPixelStep, boxWidth, boxHeight);
}

}  // namespace sse

}  // namespace fennick
