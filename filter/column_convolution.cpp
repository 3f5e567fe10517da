// Column convolution: one accumulator per column of the piece, updated tap by
// tap across the whole row, so the source is read row after row in address order.
#include "filter/filter_routines.h"

#include "simd/rows.h"
#include "simd/sse2.h"

namespace fennick {
namespace {

using namespace simd;

constexpr int32_t kPieceColumns = 4096;

template <class Sample>
struct Accumulator;
template <>
struct Accumulator<uint8_t> {
  using Type = uint16_t;
};
template <>
struct Accumulator<uint16_t> {
  using Type = uint32_t;
};

// accumulator[x] = 128 + weight * row[x], or += weight * row[x], wrapping at
// the accumulator's width.
template <bool kFirst>
void AddWeightedRow(uint16_t* accumulator, const uint8_t* row, int32_t columns, uint16_t weight) {
  const __m128i w = _mm_set1_epi16(int16_t(weight)), zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
  int32_t x = 0;
  for (; x + 16 <= columns; x += 16) {
    const __m128i in = LoadUnaligned(row + x);
    const __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(in, zero), w);
    const __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(in, zero), w);
    StoreUnaligned(accumulator + x, _mm_add_epi16(kFirst ? half : LoadUnaligned(accumulator + x), lo));
    StoreUnaligned(accumulator + x + 8, _mm_add_epi16(kFirst ? half : LoadUnaligned(accumulator + x + 8), hi));
  }
  for (; x < columns; ++x) accumulator[x] = uint16_t((kFirst ? 128 : accumulator[x]) + weight * row[x]);
}

template <bool kFirst>
void AddWeightedRow(uint32_t* accumulator, const uint16_t* row, int32_t columns, uint16_t weight) {
  const __m128i w = _mm_set1_epi16(int16_t(weight)), half = _mm_set1_epi32(128);
  int32_t x = 0;
  for (; x + 8 <= columns; x += 8) {
    const __m128i in = LoadUnaligned(row + x);
    const __m128i low = _mm_mullo_epi16(in, w), high = _mm_mulhi_epu16(in, w);
    StoreUnaligned(accumulator + x, _mm_add_epi32(kFirst ? half : LoadUnaligned(accumulator + x), _mm_unpacklo_epi16(low, high)));
    StoreUnaligned(accumulator + x + 4,
           _mm_add_epi32(kFirst ? half : LoadUnaligned(accumulator + x + 4), _mm_unpackhi_epi16(low, high)));
  }
  for (; x < columns; ++x) accumulator[x] = (kFirst ? 128u : accumulator[x]) + uint32_t(weight) * row[x];
}

// out[x] = accumulator[x] >> 8 (8-bit; the low 16 bits for 16-bit samples).
void StoreOutputs(const uint16_t* accumulator, uint8_t* out, int32_t columns) {
  int32_t x = 0;
  for (; x + 16 <= columns; x += 16)
    StoreUnaligned(out + x, _mm_packus_epi16(_mm_srli_epi16(LoadUnaligned(accumulator + x), 8),
                                     _mm_srli_epi16(LoadUnaligned(accumulator + x + 8), 8)));
  for (; x < columns; ++x) out[x] = uint8_t(accumulator[x] >> 8);
}

void StoreOutputs(const uint32_t* accumulator, uint16_t* out, int32_t columns) {
  int32_t x = 0;
  for (; x + 8 <= columns; x += 8)
    StoreUnaligned(out + x, NarrowWrapEpi32(_mm_srli_epi32(LoadUnaligned(accumulator + x), 8),
                                   _mm_srli_epi32(LoadUnaligned(accumulator + x + 4), 8)));
  for (; x < columns; ++x) out[x] = uint16_t(accumulator[x] >> 8);
}

template <class Sample>
void ConvolveColumns(const Sample* source, Sample* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                     int32_t destinationStride, const ColumnKernelRecord* kernel) {
  for (; columns > kPieceColumns; columns -= kPieceColumns, source += kPieceColumns, destination += kPieceColumns)
    ConvolveColumns(source, destination, rows, kPieceColumns, sourceStride, destinationStride, kernel);
  if (rows < 1 || columns < 1) return;
  const int64_t r = kernel->radius;
  alignas(16) typename Accumulator<Sample>::Type accumulator[kPieceColumns];
  for (int32_t y = 0; y < rows; ++y) {
    const Sample* top = RowAt(source, int64_t(y) - r, sourceStride);
    AddWeightedRow<true>(accumulator, top, columns, uint16_t(kernel->weights[0]));
    for (int64_t k = 1; k <= 2 * r; ++k)
      AddWeightedRow<false>(accumulator, RowAt(top, k, sourceStride), columns, uint16_t(kernel->weights[k]));
    StoreOutputs(accumulator, RowAt(destination, y, destinationStride), columns);
  }
}

}  // namespace

namespace sse2 {

void ConvolveColumns8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                      int32_t sourceStride, int32_t destinationStride, const ColumnKernelRecord* kernel) {
  ConvolveColumns(source, destination, rows, columns, sourceStride, destinationStride, kernel);
}

void ConvolveColumns16(const uint16_t* source, uint16_t* destination, int32_t rows, int32_t columns,
                       int32_t sourceStride, int32_t destinationStride, const ColumnKernelRecord* kernel) {
  ConvolveColumns(source, destination, rows, columns, sourceStride, destinationStride, kernel);
}

}  // namespace sse2

}  // namespace fennick
