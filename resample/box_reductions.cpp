// Box reductions: means of runs of rows, and of whole boxes of pixels.
#include <emmintrin.h>

#include <cstdint>

#include "resample/resample_routines.h"

namespace fennick {
namespace {

// ((s + n / 2) × q) >> 24 for the 32-bit lanes of `sums` (which already hold
// s + n / 2); the products stay below 2^32.
inline __m128i ScaleBy(__m128i sums, __m128i q) {
  const __m128i even = _mm_srli_epi64(_mm_mul_epu32(sums, q), 24);
  const __m128i odd = _mm_slli_epi64(_mm_srli_epi64(_mm_mul_epu32(_mm_srli_epi64(sums, 32), q), 24), 32);
  return _mm_or_si128(even, odd);
}

// Unsigned division by an invariant n: a shift for powers of two, otherwise
// the multiply-and-shift reciprocal with l = ceil(log2 n).
struct Reciprocal {
  uint32_t multiplier = 0;
  int shift = 0;
  bool powerOfTwo = true;

  explicit Reciprocal(uint32_t n) {
    int l = 0;
    while ((uint64_t(1) << l) < n) ++l;
    if ((n & (n - 1)) == 0) {
      shift = l;
      return;
    }
    powerOfTwo = false;
    multiplier = uint32_t((uint64_t(1) << (32 + l)) / n - (uint64_t(1) << 32) + 1);
    shift = l - 1;
  }
  uint32_t Divide(uint32_t x) const {
    if (powerOfTwo) return x >> shift;
    const uint32_t h = uint32_t((uint64_t(x) * multiplier) >> 32);
    return (((x - h) >> 1) + h) >> shift;
  }
};

}  // namespace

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
      const __m128i words = _mm_packs_epi32(ScaleBy(sum[0], scale), ScaleBy(sum[1], scale));
      const __m128i words2 = _mm_packs_epi32(ScaleBy(sum[2], scale), ScaleBy(sum[3], scale));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + x), _mm_packus_epi16(words, words2));
    }
    for (; x < width; ++x) {
      uint32_t s = n / 2;
      const uint8_t* p = source + x;
      for (uint32_t i = 0; i < n; ++i, p += sourceStride) s += *p;
      destination[x] = uint8_t((s * q) >> 24);
    }
    source += int64_t(n) * sourceStride;
  }
}

void BoxReduce8(const uint8_t* source, uint8_t* destination, uint32_t rows, uint32_t width, int32_t sourceRowStride,
                int32_t sourcePixelStep, int32_t destinationRowStride, int32_t destinationPixelStep,
                uint32_t boxWidth, uint32_t boxHeight) {
  if (width > kBoxReduceMaxWidth) {
    CallHost(kHostBoxReduce, source, destination, rows, width, sourceRowStride, sourcePixelStep,
             destinationRowStride, destinationPixelStep, boxWidth, boxHeight);
    return;
  }
  const uint32_t n = boxWidth * boxHeight;
  const Reciprocal divide(n);
  // From the end of one source row to the start of the next.
  const int64_t rowMove = int64_t(sourceRowStride) - int64_t(sourcePixelStep) * width * boxWidth;
  uint32_t sums[kBoxReduceMaxWidth];
  for (uint32_t r = 0; r < rows; ++r, destination += destinationRowStride) {
    for (uint32_t x = 0; x < width; ++x) sums[x] = n / 2;
    for (uint32_t y = 0; y < boxHeight; ++y, source += rowMove) {
      for (uint32_t x = 0; x < width; ++x) {
        uint32_t s = 0;
        for (uint32_t k = 0; k < boxWidth; ++k, source += sourcePixelStep) s += *source;
        sums[x] += s;
      }
    }
    for (uint32_t x = 0; x < width; ++x)
      destination[int64_t(x) * destinationPixelStep] = uint8_t(divide.Divide(sums[x]));
  }
}

}  // namespace fennick
