// The bodies of the conversions without dithering, written once over the
// vector type: depth_conversions.cpp instantiates them at 128 bits,
// depth_conversions_avx2.cpp at 256 bits. Included by units of different
// instruction sets: everything is static inline in an anonymous namespace.
#pragma once

#include <cstring>

#include "convert/convert_routines.h"
#include "convert/row_walk.h"
#include "simd/rows.h"
#include "simd/sse2.h"

namespace fennick {
namespace {

using namespace simd;

// (32768 * v + 32767) / 65535: v * 32768 / 65535 rounded to nearest.
static inline uint16_t HalveRange(uint32_t v) { return uint16_t((32768 * v + 32767) / 65535); }

// The same per lane: the quotient equals (v + 1) >> 1 for every 16-bit v
// (v = 2a + b gives a + b), which the rounding average computes exactly.
constexpr struct {
  template <IntegerVector V>
  V operator()(V v) const {
    return AverageEpu16(v, Zero<V>());
  }
} HalveRangeEpu16{};

// (65535 * v + 16384) >> 15 below 32768, 65535 from there on.
static inline uint16_t DoubleRange(uint32_t v) { return v >= 32768 ? 65535 : uint16_t((65535 * v + 16384) >> 15); }

// The same per lane: 2v - (v > 16384) below 32768; the saturating doubling
// gives 65535 from 32768 on, where v read as signed is negative.
constexpr struct {
  template <IntegerVector V>
  V operator()(V v) const {
    const V aboveHalf = GreaterEpi16(v, Set1Epi16<V>(16384));  // -1 for 16385..32767
    return AddEpi16(SaturatingAddEpu16(v, v), aboveHalf);
  }
} DoubleRangeEpu16{};

// Rows of 16-bit samples in place, 16 samples per 128 bits of V at a time.
template <class V, uint16_t (*Single)(uint32_t), class Vector>
static inline void RescaleRows(uint16_t* plane, int32_t rows, int32_t columns, int32_t stride, Vector vector) {
  for (int32_t r = 0; r < rows; ++r) {
    uint16_t* row = RowOf(plane, r, stride >> 1);
    WalkRowWidest<V, 16>(
        columns, 0, [&](int32_t x) { row[x] = Single(row[x]); },
        [&]<class W>(int32_t x) {
          uint16_t* const p = row + x;
          constexpr int kLanes = sizeof(W) / 2;
          const W low = LoadUnaligned<W>(p), high = LoadUnaligned<W>(p + kLanes);
          StoreUnaligned(p, vector(low));
          StoreUnaligned(p + kLanes, vector(high));
        });
  }
}

// In place: 65535 -> 32768 and 32768 -> 65535; other maxima go to the host.
template <class V>
static inline void RescaleRange16Rows(uint16_t* plane, int32_t sourceMaximum, int32_t targetMaximum, int32_t rows,
                                      int32_t columns, int32_t stride) {
  if (sourceMaximum == 65535 && targetMaximum == 32768) {
    RescaleRows<V, HalveRange>(plane, rows, columns, stride, HalveRangeEpu16);
  } else if (sourceMaximum == 32768 && targetMaximum == 65535) {
    RescaleRows<V, DoubleRange>(plane, rows, columns, stride, DoubleRangeEpu16);
  } else {
    CallHost(kRescaleRange16, plane, sourceMaximum, targetMaximum, rows, columns, stride);
  }
}

// (32768 * x + 127) / 255 = 128 x + (x + 1) / 2 for every byte x, which is
// (257 x + 1) >> 1: the rounding average of the byte doubled into a word with 0.
// Streaming stores need an `out` aligned to the vector.
template <class V>
static inline void Widen8To16(const uint8_t* in, uint16_t* out, bool streaming = false) {
  const V bytes = RowOrderNarrowed(LoadUnaligned<V>(in));
  const V low = AverageEpu16(InterleaveLowEpi8(bytes, bytes), Zero<V>());
  const V high = AverageEpu16(InterleaveHighEpi8(bytes, bytes), Zero<V>());
  if (streaming) {
    StoreStreaming(out, low);
    StoreStreaming(out + sizeof(V) / 2, high);
  } else {
    StoreUnaligned(out, low);
    StoreUnaligned(out + sizeof(V) / 2, high);
  }
}

// Large planes are written past the caches at 256 bits in whole 64-byte lines:
// each row's single columns run up to its first line (where its samples lie on
// the 2-byte grid), every step of 32 samples fills one line with streaming
// stores, and the rest of the row is stored ordinarily; a fence ends the call.
template <class V>
static inline void Convert8To16Rows(const uint8_t* source, uint16_t* destination, int32_t rows, int32_t columns,
                                    int32_t sourceStride, int32_t destinationStride) {
  if constexpr (sizeof(V) > 16)
    if (rows > 0 && columns > 0 &&
        PlanesMayOverlap(source, columns, sourceStride, destination, 2 * int64_t(columns), destinationStride, rows))
      return Convert8To16Rows<__m128i>(source, destination, rows, columns, sourceStride, destinationStride);
  const bool streaming = sizeof(V) > 16 && rows > 0 && 2 * int64_t(rows) * columns >= kStreamingBytes;
  for (int32_t r = 0; r < rows; ++r) {
    const uint8_t* in = RowOf(source, r, sourceStride);
    uint16_t* out = RowOf(destination, r, destinationStride >> 1);
    const uintptr_t address = reinterpret_cast<uintptr_t>(out);
    const bool lines = streaming && address % 2 == 0;
    const int32_t head = lines ? int32_t((64 - address % 64) % 64 / 2) : ColumnsToAlignment(out, 2);
    WalkRowWidest<V, 16>(
        columns, head,
        [&](int32_t x) {
          // a row off the 2-byte grid stores its single samples bytewise
          const uint16_t sample = uint16_t((32768 * uint32_t(in[x]) + 127) / 255);
          std::memcpy(out + x, &sample, 2);
        },
        [&]<class W>(int32_t x) { Widen8To16<W>(in + x, out + x, sizeof(W) > 16 && lines); });
  }
  if (streaming) FenceStores();
}

// trunc(clamp(x, 0, 1) * 255 + 0.5) in single precision per lane, for the
// lanes packed with signed saturation to bytes afterwards. Only the upper
// bound is applied before the arithmetic: the minimum takes its second operand
// for NaN, whose conversion gives the integer indefinite value, and negative
// inputs give 0 or less; the unsigned pack turns both into 0, as the clamp to
// 0 would.
template <FloatVector F>
static inline auto FloatTo8Epi32(F x) {
  const F bounded = MinPs(Set1Ps<F>(1.0f), x);
  return ToIntegerTruncated(AddPs(MulPs(bounded, Set1Ps<F>(255.0f)), Set1Ps<F>(0.5f)));
}

// Four float vectors of a row to as many bytes; streaming stores need an
// aligned `out`.
template <class V, bool streaming = false>
static inline void FloatsTo8(const float* in, uint8_t* out) {
  using F = FloatOf<V>;
  constexpr int kLanes = sizeof(F) / 4;
  auto group = [&](int k) { return FloatTo8Epi32(LoadUnalignedPs<F>(in + k * kLanes)); };
  const V low = SaturatingNarrowEpi32(group(0), group(1));
  const V high = SaturatingNarrowEpi32(group(2), group(3));
  const V bytes = RowOrderNarrowedTwice(SaturatingNarrowEpi16(low, high));
  if constexpr (streaming)
    StoreStreaming(out, bytes);
  else
    StoreUnaligned(out, bytes);
}

// One column in single precision, exactly as a lane of the groups.
static inline uint8_t FloatTo8Single(float x) {
  const __m128i word = SaturatingNarrowEpi32(FloatTo8Epi32(_mm_set_ss(x)), Zero());
  return uint8_t(_mm_cvtsi128_si32(SaturatingNarrowEpi16(word, word)));
}


// The same in double precision, for the last columns of a row.
static inline uint8_t FloatTo8Double(float x) {
  double v = double(x);
  v = v > 0.0 ? v : 0.0;  // NaN fails the test and gives 0
  v = v < 1.0 ? v : 1.0;
  return uint8_t(int32_t(v * 255.0 + 0.5));
}

// Whole groups of four columns in single precision (16 columns per 128 bits of
// V at a time, then four at a time), the last 0..3 columns in double precision.
// Large planes are stored past the caches at 256 bits, from the first aligned
// destination byte of each row on, and fenced; there the source is fetched
// ahead (8192 x 8192: 15.9 -> 13.2 ms).
template <class V>
static inline void ConvertFloatTo8Rows(const float* source, uint8_t* destination, int32_t rows, int32_t columns,
                                       int32_t sourceStride, int32_t destinationStride, uint8_t flag) {
  if (flag != 0) {
    CallHost(kConvertFloatTo8, source, destination, rows, columns, sourceStride, destinationStride, flag);
    return;
  }
  if constexpr (sizeof(V) > 16)
    if (rows > 0 && columns > 0 &&
        PlanesMayOverlap(source, 4 * int64_t(columns), sourceStride, destination, columns, destinationStride, rows))
      return ConvertFloatTo8Rows<__m128i>(source, destination, rows, columns, sourceStride, destinationStride, flag);
  const int32_t wholeGroups = columns > 0 ? columns & ~3 : 0;  // columns computed in single precision
  const bool streaming = sizeof(V) > 16 && rows > 0 && int64_t(rows) * wholeGroups >= kStreamingBytes;
  for (int32_t r = 0; r < rows; ++r) {
    const float* in = RowOf(source, r, sourceStride / 4);
    uint8_t* out = RowOf(destination, r, destinationStride);
    int32_t x = 0;
    if constexpr (sizeof(V) > 16) {
      if (streaming) {
        // single columns up to the first aligned destination byte, then aligned blocks
        for (; x < wholeGroups && (reinterpret_cast<uintptr_t>(out + x) % sizeof(V)) != 0; ++x)
          out[x] = FloatTo8Single(in[x]);
        for (; x + int32_t(sizeof(V)) <= wholeGroups; x += int32_t(sizeof(V))) {
          blend::FetchAhead(std::true_type{}, in + x);
          blend::FetchAhead(std::true_type{}, in + x + 16);
          FloatsTo8<V, true>(in + x, out + x);
        }
      }
    }
    for (; x + int32_t(sizeof(V)) <= wholeGroups; x += int32_t(sizeof(V))) FloatsTo8<V>(in + x, out + x);
    if constexpr (sizeof(V) > 16)
      for (; x + 16 <= wholeGroups; x += 16) FloatsTo8<__m128i>(in + x, out + x);
    for (; x < wholeGroups; x += 4) {
      const __m128i words = SaturatingNarrowEpi32(FloatTo8Epi32(LoadUnalignedPs(in + x)), Zero());
      const int32_t four = _mm_cvtsi128_si32(SaturatingNarrowEpi16(words, words));
      std::memcpy(out + x, &four, 4);
    }
    for (; x < columns; ++x) out[x] = FloatTo8Double(in[x]);
  }
  if (streaming) FenceStores();
}

}  // namespace
}  // namespace fennick
