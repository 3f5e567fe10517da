// Conversions without dithering: 16-bit range changes in place, 8-bit to
// 16-bit, and float to 8-bit.
#include <emmintrin.h>

#include <cstring>

#include "convert/convert_routines.h"
#include "convert/row_walk.h"

namespace fennick {
namespace {

// (32768 * v + 32767) / 65535: v * 32768 / 65535 rounded to nearest.
inline uint16_t HalveRange(uint32_t v) { return uint16_t((32768 * v + 32767) / 65535); }

// The same for eight lanes: the quotient equals (v + 1) >> 1 for every 16-bit v
// (v = 2a + b gives a + b), which the rounding average computes exactly.
inline __m128i HalveRangeEpu16(__m128i v) { return _mm_avg_epu16(v, _mm_setzero_si128()); }

// (65535 * v + 16384) >> 15 below 32768, 65535 from there on.
inline uint16_t DoubleRange(uint32_t v) { return v >= 32768 ? 65535 : uint16_t((65535 * v + 16384) >> 15); }

// The same for eight lanes: 2v - (v > 16384) below 32768; the saturating
// doubling gives 65535 from 32768 on, where v read as signed is negative.
inline __m128i DoubleRangeEpu16(__m128i v) {
  const __m128i aboveHalf = _mm_cmpgt_epi16(v, _mm_set1_epi16(16384));  // -1 for 16385..32767
  return _mm_add_epi16(_mm_adds_epu16(v, v), aboveHalf);
}

template <uint16_t (*Single)(uint32_t), __m128i (*Vector)(__m128i)>
void RescaleRows(uint16_t* plane, int32_t rows, int32_t columns, int32_t stride) {
  for (int32_t r = 0; r < rows; ++r) {
    uint16_t* row = RowOf(plane, r, stride >> 1);
    WalkRow<16>(
        columns, 0, [&](int32_t x) { row[x] = Single(row[x]); },
        [&](int32_t x) {
          auto* p = reinterpret_cast<__m128i*>(row + x);
          const __m128i low = _mm_loadu_si128(p), high = _mm_loadu_si128(p + 1);
          _mm_storeu_si128(p, Vector(low));
          _mm_storeu_si128(p + 1, Vector(high));
        });
  }
}

// (32768 * x + 127) / 255 = 128 x + (x + 1) / 2 for every byte x, which is
// (257 x + 1) >> 1: the rounding average of the byte doubled into a word with 0.
inline __m128i Widen8To16Low(__m128i x) { return _mm_avg_epu16(_mm_unpacklo_epi8(x, x), _mm_setzero_si128()); }
inline __m128i Widen8To16High(__m128i x) { return _mm_avg_epu16(_mm_unpackhi_epi8(x, x), _mm_setzero_si128()); }

// trunc(clamp(x, 0, 1) * 255 + 0.5) in single precision for four lanes, for
// the lanes packed with signed saturation to bytes afterwards. Only the upper
// bound is applied before the arithmetic: the minimum takes its second operand
// for NaN, whose conversion gives the integer indefinite value, and negative
// inputs give 0 or less; the unsigned pack turns both into 0, as the clamp to
// 0 would.
inline __m128i FloatTo8Epi32(__m128 x) {
  const __m128 bounded = _mm_min_ps(_mm_set1_ps(1.0f), x);
  return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(bounded, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
}

// The same in double precision, for the last columns of a row.
inline uint8_t FloatTo8Double(float x) {
  double v = double(x);
  v = v > 0.0 ? v : 0.0;  // NaN fails the test and gives 0
  v = v < 1.0 ? v : 1.0;
  return uint8_t(int32_t(v * 255.0 + 0.5));
}

}  // namespace

namespace scalar {

// Stored on every processor, before the SSE2 group: SSE2 belongs to x86-64,
// so the eight-lane groups of the range changes need no gate.
void RescaleRange16(uint16_t* plane, int32_t sourceMaximum, int32_t targetMaximum, int32_t rows, int32_t columns,
                    int32_t stride) {
  if (sourceMaximum == 65535 && targetMaximum == 32768) {
    RescaleRows<HalveRange, HalveRangeEpu16>(plane, rows, columns, stride);
  } else if (sourceMaximum == 32768 && targetMaximum == 65535) {
    RescaleRows<DoubleRange, DoubleRangeEpu16>(plane, rows, columns, stride);
  } else {
    CallHost(kRescaleRange16, plane, sourceMaximum, targetMaximum, rows, columns, stride);
  }
}

}  // namespace scalar

namespace sse2 {

void Convert8To16(const uint8_t* source, uint16_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                  int32_t destinationStride) {
  for (int32_t r = 0; r < rows; ++r) {
    const uint8_t* in = RowOf(source, r, sourceStride);
    uint16_t* out = RowOf(destination, r, destinationStride >> 1);
    WalkRow<16>(
        columns, ColumnsToAlignment(out, 2), [&](int32_t x) { out[x] = uint16_t((32768 * uint32_t(in[x]) + 127) / 255); },
        [&](int32_t x) {
          const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
          auto* p = reinterpret_cast<__m128i*>(out + x);
          _mm_storeu_si128(p, Widen8To16Low(bytes));
          _mm_storeu_si128(p + 1, Widen8To16High(bytes));
        });
  }
}

void ConvertFloatTo8(const float* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                     int32_t destinationStride, uint8_t flag) {
  if (flag != 0) {
    CallHost(kConvertFloatTo8, source, destination, rows, columns, sourceStride, destinationStride, flag);
    return;
  }
  const int32_t wholeGroups = columns > 0 ? columns & ~3 : 0;  // columns computed in single precision
  for (int32_t r = 0; r < rows; ++r) {
    const float* in = RowOf(source, r, sourceStride / 4);
    uint8_t* out = RowOf(destination, r, destinationStride);
    int32_t x = 0;
    for (; x + 16 <= wholeGroups; x += 16) {
      const __m128i low = _mm_packs_epi32(FloatTo8Epi32(_mm_loadu_ps(in + x)), FloatTo8Epi32(_mm_loadu_ps(in + x + 4)));
      const __m128i high =
          _mm_packs_epi32(FloatTo8Epi32(_mm_loadu_ps(in + x + 8)), FloatTo8Epi32(_mm_loadu_ps(in + x + 12)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(low, high));
    }
    for (; x < wholeGroups; x += 4) {
      const __m128i words = _mm_packs_epi32(FloatTo8Epi32(_mm_loadu_ps(in + x)), _mm_setzero_si128());
      const int32_t four = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
      std::memcpy(out + x, &four, 4);
    }
    for (; x < columns; ++x) out[x] = FloatTo8Double(in[x]);
  }
}

}  // namespace sse2

}  // namespace fennick
