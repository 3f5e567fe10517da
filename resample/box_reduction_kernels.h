// The box reductions written once over the vector width: column sums of
// strips of unit-step samples, the exact division by the box size, and the
// routines that walk a call with strips of one or more widths (widest
// first) before the single outputs. The SSE unit instantiates them with
// 128-bit vectors, the AVX2 unit with 256-bit ones and then 128-bit ones,
// so both read the same bytes. Everything here is local to the unit that
// includes it. A unit compiled for AVX2 includes simd/avx2.h first.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "resample/resample_routines.h"
#include "simd/sse2.h"

namespace fennick {
namespace {

using namespace simd;

// (x × m) >> Shift for the 32-bit lanes of x, for products whose shifted
// value fits in 32 bits.
template <int Shift, IntegerVector V>
inline V ShiftedProducts(V x, V m) {
  const V even = ShiftRightEpu64<Shift>(MulEvenEpu32(x, m));
  const V odd = ShiftLeftEpi64<32>(ShiftRightEpu64<Shift>(MulEvenEpu32(ShiftRightEpu64<32>(x), m)));
  return Or(even, odd);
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
  template <IntegerVector V>
  V DivideLanes(V x) const {
    const __m128i count = _mm_cvtsi32_si128(shift);
    if (powerOfTwo) return ShiftRightEpu32By(x, count);
    const V h = ShiftedProducts<32>(x, Set1Epi32<V>(int32_t(multiplier)));
    return ShiftRightEpu32By(AddEpi32(ShiftRightEpu32<1>(SubEpi32(x, h)), h), count);
  }
};

// Rows summed in 16-bit lanes before they are widened: 128 rows of 255 stay
// below 32768, so the signed pair sums of the multiply-add are exact.
constexpr uint32_t kRowsPerWordSum = 128;

// Box sums of one strip of sizeof(V) unit-step samples over `rows` rows
// (plus `start`). Every 16-byte block of the strip gives 16 / BoxWidth sums,
// in the 32-bit lanes of that block of sums[0..3] (for BoxWidth 1: columns
// 0-3, 4-7, 8-11, 12-15 of the block in sums[0], [1], [2], [3]).
template <int BoxWidth, IntegerVector V>
void StripSums(const uint8_t* strip, int64_t stride, uint32_t rows, V start, V sums[4]) {
  const V zero = Zero<V>(), ones = Set1Epi16<V>(1);
  for (int i = 0; i < 4; ++i) sums[i] = start;
  for (uint32_t y = 0; y < rows;) {
    V low = zero, high = zero;  // column sums of 16-bit lanes
    for (const uint32_t end = y + std::min(kRowsPerWordSum, rows - y); y < end; ++y, strip += stride) {
      const V bytes = LoadUnaligned<V>(strip);
      low = AddEpi16(low, InterleaveLowEpi8(bytes, zero));
      high = AddEpi16(high, InterleaveHighEpi8(bytes, zero));
    }
    if constexpr (BoxWidth == 1) {
      sums[0] = AddEpi32(sums[0], InterleaveLowEpi16(low, zero));
      sums[1] = AddEpi32(sums[1], InterleaveHighEpi16(low, zero));
      sums[2] = AddEpi32(sums[2], InterleaveLowEpi16(high, zero));
      sums[3] = AddEpi32(sums[3], InterleaveHighEpi16(high, zero));
    } else {
      const V a = MulAddEpi16(low, ones), b = MulAddEpi16(high, ones);  // pairs of columns
      if constexpr (BoxWidth == 2) {
        sums[0] = AddEpi32(sums[0], a);
        sums[1] = AddEpi32(sums[1], b);
      } else {
        V quads = AddEpi32(ShuffleTwoEpi32<_MM_SHUFFLE(2, 0, 2, 0)>(a, b), ShuffleTwoEpi32<_MM_SHUFFLE(3, 1, 3, 1)>(a, b));
        if constexpr (BoxWidth == 8)
          quads = ShuffleEpi32<_MM_SHUFFLE(3, 3, 2, 0)>(AddEpi32(quads, ShiftRightEpu64<32>(quads)));
        sums[0] = AddEpi32(sums[0], quads);
      }
    }
  }
}

// The outputs of one output row of unit-step boxes from x on, in strips of
// sizeof(V) samples; returns where the strips stopped.
template <int BoxWidth, IntegerVector V>
uint32_t BoxStrips(const uint8_t* top, uint8_t* out, uint32_t x, uint32_t width, int64_t sourceRowStride,
                   int32_t destinationPixelStep, uint32_t boxHeight, const Reciprocal& divide, uint32_t half) {
  constexpr uint32_t kBlocks = sizeof(V) / 16, kPerBlock = 16 / BoxWidth, kPerStrip = kBlocks * kPerBlock;
  constexpr uint32_t kVectors = (kPerBlock + 3) / 4;
  const V lowByte = Set1Epi32<V>(0xFF), start = Set1Epi32<V>(int32_t(half));
  for (; x + kPerStrip <= width; x += kPerStrip) {
    V sums[4];
    StripSums<BoxWidth>(top + x * BoxWidth, sourceRowStride, boxHeight, start, sums);
    V quotients[4] = {Zero<V>(), Zero<V>(), Zero<V>(), Zero<V>()};
    for (uint32_t i = 0; i < kVectors; ++i) quotients[i] = And(divide.DivideLanes(sums[i]), lowByte);
    alignas(32) uint8_t bytes[sizeof(V)];
    const V words = SaturatingNarrowEpi32(quotients[0], quotients[1]);
    Store(bytes, SaturatingNarrowEpi16(words, SaturatingNarrowEpi32(quotients[2], quotients[3])));
    // Block b holds outputs b × kPerBlock on, in its first kPerBlock bytes.
    for (uint32_t b = 0; b < kBlocks; ++b) {
      const uint32_t first = x + b * kPerBlock;
      if (destinationPixelStep == 1) {
        std::memcpy(out + first, bytes + 16 * b, kPerBlock);
      } else {
        for (uint32_t i = 0; i < kPerBlock; ++i) out[int64_t(first + i) * destinationPixelStep] = bytes[16 * b + i];
      }
    }
  }
  return x;
}

// The strips of every width in Vs, widest first, over one output row.
template <int BoxWidth, IntegerVector... Vs>
uint32_t BoxRowByStrips(const uint8_t* top, uint8_t* out, uint32_t width, int64_t sourceRowStride,
                        int32_t destinationPixelStep, uint32_t boxHeight, const Reciprocal& divide, uint32_t half) {
  uint32_t x = 0;
  ((x = BoxStrips<BoxWidth, Vs>(top, out, x, width, sourceRowStride, destinationPixelStep, boxHeight, divide, half)),
   ...);
  return x;
}

using BoxRowRoutine = uint32_t (*)(const uint8_t*, uint8_t*, uint32_t, int64_t, int32_t, uint32_t, const Reciprocal&,
                                   uint32_t);

// The strip routine for unit-step boxes of this width, if there is one.
template <IntegerVector... Vs>
BoxRowRoutine StripRoutine(uint32_t boxWidth) {
  switch (boxWidth) {
    case 1: return BoxRowByStrips<1, Vs...>;
    case 2: return BoxRowByStrips<2, Vs...>;
    case 4: return BoxRowByStrips<4, Vs...>;
    case 8: return BoxRowByStrips<8, Vs...>;
    default: return nullptr;
  }
}

// Box averages with strips of the widths Vs (widest first); other box widths,
// pixel steps and the outputs after the last strip singly.
template <IntegerVector... Vs>
void BoxReduceBy(const uint8_t* source, uint8_t* destination, uint32_t rows, uint32_t width, int32_t sourceRowStride,
                 int32_t sourcePixelStep, int32_t destinationRowStride, int32_t destinationPixelStep,
                 uint32_t boxWidth, uint32_t boxHeight) {
  if (width > kBoxReduceMaxWidth) {
    CallHost(kBoxReduce8, source, destination, rows, width, sourceRowStride, sourcePixelStep,
             destinationRowStride, destinationPixelStep, boxWidth, boxHeight);
    return;
  }
  const uint32_t n = boxWidth * boxHeight;
  const Reciprocal divide(n);
  const BoxRowRoutine byStrips = sourcePixelStep == 1 ? StripRoutine<Vs...>(boxWidth) : nullptr;
  for (uint32_t r = 0; r < rows; ++r, destination += destinationRowStride) {
    const uint8_t* top = source + int64_t(r) * boxHeight * sourceRowStride;
    const uint32_t x = byStrips == nullptr ? 0
                       : byStrips(top, destination, width, sourceRowStride, destinationPixelStep, boxHeight, divide, n / 2);
    for (uint32_t column = x; column < width; ++column) {
      uint32_t s = n / 2;
      const uint8_t* box = top + int64_t(column) * boxWidth * sourcePixelStep;
      for (uint32_t y = 0; y < boxHeight; ++y, box += sourceRowStride)
        for (uint32_t k = 0; k < boxWidth; ++k) s += box[int64_t(k) * sourcePixelStep];
      destination[int64_t(column) * destinationPixelStep] = uint8_t(divide.Divide(s));
    }
  }
}

// ((s + n / 2) × q) >> 24 of the columns from x on, in strips of sizeof(V)
// columns, the column sums taken as the unit-wide boxes' are; returns where
// the strips stopped.
template <IntegerVector V>
int32_t RunStrips(const uint8_t* source, uint8_t* out, int32_t x, int32_t width, uint32_t n, int32_t sourceStride,
                  uint32_t q) {
  constexpr int32_t kBytes = sizeof(V);
  const V half = Set1Epi32<V>(int32_t(n / 2)), scale = Set1Epi32<V>(int32_t(q));
  for (; x + kBytes <= width; x += kBytes) {
    V sums[4];
    StripSums<1>(source + x, sourceStride, n, half, sums);
    const V words = SaturatingNarrowEpi32(ShiftedProducts<24>(sums[0], scale), ShiftedProducts<24>(sums[1], scale));
    const V words2 = SaturatingNarrowEpi32(ShiftedProducts<24>(sums[2], scale), ShiftedProducts<24>(sums[3], scale));
    StoreUnaligned(out + x, SaturatingNarrowEpi16(words, words2));
  }
  return x;
}

// The columns from x on singly.
inline void RunColumnsSingly(const uint8_t* source, uint8_t* out, int32_t x, int32_t width, uint32_t n,
                             int32_t sourceStride, uint32_t q) {
  for (; x < width; ++x) {
    uint32_t s = n / 2;
    const uint8_t* p = source + x;
    for (uint32_t i = 0; i < n; ++i, p += sourceStride) s += *p;
    out[x] = uint8_t((s * q) >> 24);
  }
}

}  // namespace
}  // namespace fennick
