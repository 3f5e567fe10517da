// Box reductions: means of runs of rows, and of whole boxes of pixels.
#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "resample/resample_routines.h"

namespace fennick {
namespace {

// (x × m) >> Shift for the 32-bit lanes of x, for products whose shifted
// value fits in 32 bits.
template <int Shift>
inline __m128i ShiftedProducts(__m128i x, __m128i m) {
  const __m128i even = _mm_srli_epi64(_mm_mul_epu32(x, m), Shift);
  const __m128i odd = _mm_slli_epi64(_mm_srli_epi64(_mm_mul_epu32(_mm_srli_epi64(x, 32), m), Shift), 32);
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
  // Divide() of every 32-bit lane.
  __m128i DivideLanes(__m128i x) const {
    const __m128i count = _mm_cvtsi32_si128(shift);
    if (powerOfTwo) return _mm_srl_epi32(x, count);
    const __m128i h = ShiftedProducts<32>(x, _mm_set1_epi32(int32_t(multiplier)));
    return _mm_srl_epi32(_mm_add_epi32(_mm_srli_epi32(_mm_sub_epi32(x, h), 1), h), count);
  }
};

// Rows summed in 16-bit lanes before they are widened: 128 rows of 255 stay
// below 32768, so the signed pair sums of the multiply-add are exact.
constexpr uint32_t kRowsPerWordSum = 128;

// Box sums of one 16-byte strip of unit-step samples over `boxHeight` rows
// (plus `start`), 16 / BoxWidth of them in the 32-bit lanes of sums[0..3].
template <int BoxWidth>
void StripSums(const uint8_t* strip, int64_t stride, uint32_t boxHeight, __m128i start, __m128i sums[4]) {
  const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi16(1);
  for (int i = 0; i < 4; ++i) sums[i] = start;
  for (uint32_t y = 0; y < boxHeight;) {
    __m128i low = zero, high = zero;  // column sums of 16-bit lanes
    for (const uint32_t end = y + std::min(kRowsPerWordSum, boxHeight - y); y < end; ++y, strip += stride) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(strip));
      low = _mm_add_epi16(low, _mm_unpacklo_epi8(bytes, zero));
      high = _mm_add_epi16(high, _mm_unpackhi_epi8(bytes, zero));
    }
    if constexpr (BoxWidth == 1) {
      sums[0] = _mm_add_epi32(sums[0], _mm_unpacklo_epi16(low, zero));
      sums[1] = _mm_add_epi32(sums[1], _mm_unpackhi_epi16(low, zero));
      sums[2] = _mm_add_epi32(sums[2], _mm_unpacklo_epi16(high, zero));
      sums[3] = _mm_add_epi32(sums[3], _mm_unpackhi_epi16(high, zero));
    } else {
      const __m128i a = _mm_madd_epi16(low, ones), b = _mm_madd_epi16(high, ones);  // pairs of columns
      if constexpr (BoxWidth == 2) {
        sums[0] = _mm_add_epi32(sums[0], a);
        sums[1] = _mm_add_epi32(sums[1], b);
      } else {
        const __m128 even = _mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 odd = _mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(3, 1, 3, 1));
        __m128i quads = _mm_add_epi32(_mm_castps_si128(even), _mm_castps_si128(odd));
        if constexpr (BoxWidth == 8)
          quads = _mm_shuffle_epi32(_mm_add_epi32(quads, _mm_srli_epi64(quads, 32)), _MM_SHUFFLE(3, 3, 2, 0));
        sums[0] = _mm_add_epi32(sums[0], quads);
      }
    }
  }
}

// The outputs of one output row of unit-step boxes, 16 / BoxWidth per strip;
// returns how many were written (the rest of the row is left to the caller).
template <int BoxWidth>
uint32_t BoxRowByStrips(const uint8_t* top, uint8_t* out, uint32_t width, int64_t sourceRowStride,
                        int32_t destinationPixelStep, uint32_t boxHeight, const Reciprocal& divide, __m128i start) {
  constexpr uint32_t kPerStrip = 16 / BoxWidth, kVectors = (kPerStrip + 3) / 4;
  const __m128i lowByte = _mm_set1_epi32(0xFF);
  uint32_t x = 0;
  for (; x + kPerStrip <= width; x += kPerStrip) {
    __m128i sums[4];
    StripSums<BoxWidth>(top + x * BoxWidth, sourceRowStride, boxHeight, start, sums);
    __m128i quotients[4] = {};
    for (uint32_t i = 0; i < kVectors; ++i) quotients[i] = _mm_and_si128(divide.DivideLanes(sums[i]), lowByte);
    alignas(16) uint8_t bytes[16];
    const __m128i words = _mm_packs_epi32(quotients[0], quotients[1]);
    _mm_store_si128(reinterpret_cast<__m128i*>(bytes), _mm_packus_epi16(words, _mm_packs_epi32(quotients[2], quotients[3])));
    if (destinationPixelStep == 1) {
      std::memcpy(out + x, bytes, kPerStrip);
    } else {
      for (uint32_t i = 0; i < kPerStrip; ++i) out[int64_t(x + i) * destinationPixelStep] = bytes[i];
    }
  }
  return x;
}

using BoxRowRoutine = uint32_t (*)(const uint8_t*, uint8_t*, uint32_t, int64_t, int32_t, uint32_t, const Reciprocal&,
                                   __m128i);

// The strip routine for unit-step boxes of this width, if there is one.
BoxRowRoutine StripRoutine(uint32_t boxWidth) {
  switch (boxWidth) {
    case 1: return BoxRowByStrips<1>;
    case 2: return BoxRowByStrips<2>;
    case 4: return BoxRowByStrips<4>;
    case 8: return BoxRowByStrips<8>;
    default: return nullptr;
  }
}

}  // namespace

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
    for (; x < width; ++x) {
      uint32_t s = n / 2;
      const uint8_t* p = source + x;
      for (uint32_t i = 0; i < n; ++i, p += sourceStride) s += *p;
      destination[x] = uint8_t((s * q) >> 24);
    }
    source += int64_t(n) * sourceStride;
  }
}

}  // namespace sse2

namespace sse {

void BoxReduce8(const uint8_t* source, uint8_t* destination, uint32_t rows, uint32_t width, int32_t sourceRowStride,
                int32_t sourcePixelStep, int32_t destinationRowStride, int32_t destinationPixelStep,
                uint32_t boxWidth, uint32_t boxHeight) {
  if (width > kBoxReduceMaxWidth) {
    CallHost(kBoxReduce8, source, destination, rows, width, sourceRowStride, sourcePixelStep,
             destinationRowStride, destinationPixelStep, boxWidth, boxHeight);
    return;
  }
  const uint32_t n = boxWidth * boxHeight;
  const Reciprocal divide(n);
  const __m128i start = _mm_set1_epi32(int32_t(n / 2));
  const BoxRowRoutine byStrips = sourcePixelStep == 1 ? StripRoutine(boxWidth) : nullptr;
  for (uint32_t r = 0; r < rows; ++r, destination += destinationRowStride) {
    const uint8_t* top = source + int64_t(r) * boxHeight * sourceRowStride;
    const uint32_t x = byStrips == nullptr ? 0
                       : byStrips(top, destination, width, sourceRowStride, destinationPixelStep, boxHeight, divide, start);
    // Other box widths, pixel steps and the outputs after the last strip, singly.
    for (uint32_t column = x; column < width; ++column) {
      uint32_t s = n / 2;
      const uint8_t* box = top + int64_t(column) * boxWidth * sourcePixelStep;
      for (uint32_t y = 0; y < boxHeight; ++y, box += sourceRowStride)
        for (uint32_t k = 0; k < boxWidth; ++k) s += box[int64_t(k) * sourcePixelStep];
      destination[int64_t(column) * destinationPixelStep] = uint8_t(divide.Divide(s));
    }
  }
}

}  // namespace sse

}  // namespace fennick
