// The 8-bit box means and the vertical box mean in 128-bit vectors, the 16-bit
// box mean in its 128-bit instantiation.
// The vocabulary first: the shared body is written in it.
#include "simd/sse2.h"

#include "filter/box_means.h"

namespace fennick {
namespace {

// Small windows (A < 257): out = ((W + A/2) * R) >> 23 with 16-bit sums.
uint16_t MeanRunSmall(const uint16_t* sums, uint8_t* out, int32_t x, int32_t end, int32_t r, uint16_t h, uint32_t R) {
  __m128i carry = _mm_set1_epi16(int16_t(h));
  const __m128i rLow = _mm_set1_epi16(int16_t(R & 0xFFFF)), rHigh = _mm_set1_epi16(int16_t(R >> 16));
  for (; x + 8 <= end; x += 8) {
    const __m128i w = _mm_add_epi16(
        PrefixSumEpi16(_mm_sub_epi16(LoadUnaligned(sums + x + 2 * r), LoadUnaligned(sums + x - 1))), carry);
    carry = BroadcastLastEpi16(w);
    // (w * R) >> 16 = w * R_high + ((w * R_low) >> 16), below 2^16 for every window
    const __m128i scaled = _mm_srli_epi16(_mm_add_epi16(_mm_mulhi_epu16(w, rLow), _mm_mullo_epi16(w, rHigh)), 7);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(scaled, scaled));
  }
  h = uint16_t(_mm_cvtsi128_si32(carry));
  for (; x < end; ++x) {
    h = uint16_t(h + sums[x + 2 * r] - sums[x - 1]);
    out[x] = uint8_t((uint32_t(h) * R) >> 23);
  }
  return h;
}

// Large windows: out = min(255, (((W + B) >> s) * R) >> 23) with 32-bit sums.
template <int kShift>
uint32_t MeanRunLarge(const uint32_t* sums, uint8_t* out, int32_t x, int32_t end, int32_t r, uint32_t h, uint32_t R) {
  __m128i carry = _mm_set1_epi32(int32_t(h));
  const __m128i factor = _mm_set1_epi16(int16_t(R));
  for (; x + 8 <= end; x += 8) {
    const auto [a, b] = NextWindows(sums, x, r, carry);
    const __m128i xa = _mm_srli_epi32(a, kShift), xb = _mm_srli_epi32(b, kShift);
    const __m128i low = NarrowWrapEpi32(xa, xb);
    const __m128i high = _mm_packs_epi32(_mm_srli_epi32(xa, 16), _mm_srli_epi32(xb, 16));
    // (x * R) >> 16 = x_high * R + ((x_low * R) >> 16), below 2^16 since R < 2^15
    const __m128i scaled =
        _mm_srli_epi16(_mm_add_epi16(_mm_mulhi_epu16(low, factor), _mm_mullo_epi16(high, factor)), 7);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(scaled, scaled));
  }
  h = uint32_t(_mm_cvtsi128_si32(carry));
  for (; x < end; ++x) {
    h += sums[x + 2 * r] - sums[x - 1];
    out[x] = uint8_t(std::min<uint32_t>(255, ((h >> kShift) * R) >> 23));
  }
  return h;
}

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
  if (!TakeSquareWindow(kBoxMean8, BoxMean8, 128, source, destination, rows, columns, sourceStride, destinationStride,
                        radius))
    return;
  const int32_t r = radius;
  const uint32_t area = uint32_t(2 * r + 1) * uint32_t(2 * r + 1);
  auto row = [&](int32_t y) { return RowAt(destination, y, destinationStride); };
  if (area < 257) {
    ColumnSums<uint16_t> storage;
    const uint16_t* sums = storage.sums();
    const uint32_t R = (uint32_t(1) << 23) / area;
    SlideColumnSums<__m128i>(
        source, rows, columns, sourceStride, r, storage.sums(), uint16_t(area / 2),
        [&](int32_t y, int32_t x, int32_t end, uint16_t h) { return MeanRunSmall(sums, row(y), x, end, r, h, R); });
    return;
  }
  const bool preShift = r > 100;
  const uint32_t scaledArea = preShift ? (area + 64) >> 7 : area;
  const uint32_t R = (scaledArea / 2 + (uint32_t(1) << 23)) / scaledArea;
  const uint32_t bias = ((uint32_t(1) << 22) / R) << (preShift ? 7 : 0);
  ColumnSums<uint32_t> storage;
  const uint32_t* sums = storage.sums();
  SlideColumnSums<__m128i>(source, rows, columns, sourceStride, r, storage.sums(), bias,
                           [&](int32_t y, int32_t x, int32_t end, uint32_t h) {
                             return preShift ? MeanRunLarge<7>(sums, row(y), x, end, r, h, R)
                                             : MeanRunLarge<0>(sums, row(y), x, end, r, h, R);
                           });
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
