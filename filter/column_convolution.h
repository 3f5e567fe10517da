// Column convolution: one accumulator per column of the piece, updated tap by
// tap across the whole row, so the source is read row after row in address
// order. Written once over the vector width (128 bits in the SSE2 unit, 256
// in the AVX2 one); include after the vocabulary of the unit's width.
#pragma once

#include "filter/filter_routines.h"
#include "simd/rows.h"

// The vector types lose their may_alias attribute as template arguments.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"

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
template <bool kFirst, class V>
void AddWeightedRow(uint16_t* accumulator, const uint8_t* row, int32_t columns, uint16_t weight) {
  constexpr int32_t kStep = int32_t(sizeof(V)), kHalf = kStep / 2;
  const V w = Set1Epi16<V>(int16_t(weight)), zero = Zero<V>(), half = Set1Epi16<V>(128);
  int32_t x = 0;
  for (; x + kStep <= columns; x += kStep) {
    const V in = ForWidening(LoadUnaligned<V>(row + x));
    const V lo = MulLowEpi16(InterleaveLowEpi8(in, zero), w);
    const V hi = MulLowEpi16(InterleaveHighEpi8(in, zero), w);
    StoreUnaligned(accumulator + x, AddEpi16(kFirst ? half : LoadUnaligned<V>(accumulator + x), lo));
    StoreUnaligned(accumulator + x + kHalf, AddEpi16(kFirst ? half : LoadUnaligned<V>(accumulator + x + kHalf), hi));
  }
  for (; x < columns; ++x) accumulator[x] = uint16_t((kFirst ? 128 : accumulator[x]) + weight * row[x]);
}

template <bool kFirst, class V>
void AddWeightedRow(uint32_t* accumulator, const uint16_t* row, int32_t columns, uint16_t weight) {
  constexpr int32_t kStep = int32_t(sizeof(V) / 2), kHalf = kStep / 2;
  const V w = Set1Epi16<V>(int16_t(weight)), half = Set1Epi32<V>(128);
  int32_t x = 0;
  for (; x + kStep <= columns; x += kStep) {
    const V in = ForWidening(LoadUnaligned<V>(row + x));
    const V low = MulLowEpi16(in, w), high = MulHighEpu16(in, w);
    StoreUnaligned(accumulator + x,
                   AddEpi32(kFirst ? half : LoadUnaligned<V>(accumulator + x), InterleaveLowEpi16(low, high)));
    StoreUnaligned(accumulator + x + kHalf,
                   AddEpi32(kFirst ? half : LoadUnaligned<V>(accumulator + x + kHalf), InterleaveHighEpi16(low, high)));
  }
  for (; x < columns; ++x) accumulator[x] = (kFirst ? 128u : accumulator[x]) + uint32_t(weight) * row[x];
}

// out[x] = accumulator[x] >> 8 (8-bit; the low 16 bits for 16-bit samples).
template <class V>
void StoreOutputs(const uint16_t* accumulator, uint8_t* out, int32_t columns) {
  constexpr int32_t kStep = int32_t(sizeof(V)), kHalf = kStep / 2;
  int32_t x = 0;
  for (; x + kStep <= columns; x += kStep)
    StoreUnaligned(
        out + x, AfterNarrowing(SaturatingNarrowEpi16(ShiftRightEpu16<8>(LoadUnaligned<V>(accumulator + x)),
                                                      ShiftRightEpu16<8>(LoadUnaligned<V>(accumulator + x + kHalf)))));
  for (; x < columns; ++x) out[x] = uint8_t(accumulator[x] >> 8);
}

template <class V>
void StoreOutputs(const uint32_t* accumulator, uint16_t* out, int32_t columns) {
  constexpr int32_t kStep = int32_t(sizeof(V) / 2), kHalf = kStep / 2;
  int32_t x = 0;
  for (; x + kStep <= columns; x += kStep)
    StoreUnaligned(out + x,
                   AfterNarrowing(NarrowWrapEpi32(ShiftRightEpu32<8>(LoadUnaligned<V>(accumulator + x)),
                                                  ShiftRightEpu32<8>(LoadUnaligned<V>(accumulator + x + kHalf)))));
  for (; x < columns; ++x) out[x] = uint16_t(accumulator[x] >> 8);
}

// The convolution in vectors of type V; pieces of kPieceColumns columns.
template <class V, class Sample>
void ConvolveColumns(const Sample* source, Sample* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                     int32_t destinationStride, const ColumnKernelRecord* kernel) {
  for (; columns > kPieceColumns; columns -= kPieceColumns, source += kPieceColumns, destination += kPieceColumns)
    ConvolveColumns<V>(source, destination, rows, kPieceColumns, sourceStride, destinationStride, kernel);
  if (rows < 1 || columns < 1) return;
  const int64_t r = kernel->radius;
  alignas(32) typename Accumulator<Sample>::Type accumulator[kPieceColumns];
  for (int32_t y = 0; y < rows; ++y) {
    const Sample* top = RowAt(source, int64_t(y) - r, sourceStride);
    AddWeightedRow<true, V>(accumulator, top, columns, uint16_t(kernel->weights[0]));
    for (int64_t k = 1; k <= 2 * r; ++k)
      AddWeightedRow<false, V>(accumulator, RowAt(top, k, sourceStride), columns, uint16_t(kernel->weights[k]));
    StoreOutputs<V>(accumulator, RowAt(destination, y, destinationStride), columns);
  }
}

}  // namespace
}  // namespace fennick

#pragma GCC diagnostic pop
