// The 8-bit box means and the vertical box mean in 128-bit vectors, the 16-bit
// box mean in its 128-bit instantiation.
// The vocabulary first: the shared body is written in it.
#include "simd/sse2.h"

#include "filter/box_means.h"

namespace fennick {
namespace {

// Vertical means: out = (S * R) >> 23, where S holds the bias n / 2.
uint8_t ExactVerticalMean(uint32_t sum, uint32_t R) { return uint8_t((uint64_t(sum) * R) >> 23); }

// All but the last one to eight columns with the product formed in single
// precision (rounded to nearest), shifted and saturated; the rest exactly.
void VerticalMeanRow(const uint32_t* sums, uint8_t* out, int32_t columns, uint32_t R) {
  const int32_t vectorColumns = (columns - 1) / 8 * 8;
  const __m128 factor = _mm_set1_ps(float(R));
  for (int32_t x = 0; x < vectorColumns; x += 8) {
    const __m128i a = _mm_srai_epi32(_mm_cvtps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(LoadUnaligned(sums + x)), factor)), 23);
    const __m128i b =
        _mm_srai_epi32(_mm_cvtps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(LoadUnaligned(sums + x + 4)), factor)), 23);
    const __m128i words = _mm_packs_epi32(a, b);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(words, words));
  }
  for (int32_t x = vectorColumns; x < columns; ++x) out[x] = ExactVerticalMean(sums[x], R);
}

}  // namespace

namespace sse2 {

void BoxMean8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
              int32_t destinationStride, int32_t radius) {
  BoxMean8Rows<__m128i>(BoxMean8, source, destination, rows, columns, sourceStride, destinationStride, radius);
}

void BoxMean16(const uint16_t* source, uint16_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
               int32_t destinationStride, int32_t radius) {
  BoxMean16Rows<__m128i>(BoxMean16, source, destination, rows, columns, sourceStride, destinationStride, radius);
}

}  // namespace sse2

namespace sse {

void BoxMeanVertical8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                      int32_t destinationStride, int32_t height) {
  while (columns > kPieceColumns) {
    BoxMeanVertical8(source, destination, rows, kPieceColumns, sourceStride, destinationStride, height);
    source += kPieceColumns, destination += kPieceColumns, columns -= kPieceColumns;
  }
  if (rows < 1 || columns < 1 || height < 1) return;
  const uint32_t n = uint32_t(height);
  const uint32_t R = (uint32_t(1) << 23) / n;
  alignas(16) uint32_t sums[kPieceColumns];
  std::fill(sums, sums + columns, n / 2);
  for (int32_t k = 0; k < height; ++k)
    AccumulateRow<false, __m128i>(sums, RowAt(source, k, sourceStride), source, columns);
  for (int32_t y = 0;; ++y) {
    uint8_t* out = RowAt(destination, y, destinationStride);
    if (y == rows - 1) {
      for (int32_t x = 0; x < columns; ++x) out[x] = ExactVerticalMean(sums[x], R);
      return;
    }
    VerticalMeanRow(sums, out, columns, R);
    AccumulateRow<true, __m128i>(sums, RowAt(source, int64_t(y) + height, sourceStride), RowAt(source, y, sourceStride),
                                 columns);
  }
}

}  // namespace sse

}  // namespace fennick
