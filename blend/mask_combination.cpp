// Planes combined as masks (maximum, minimum, soft minimum, erasing one
// coverage by another) and fills or copies switched by a mask.
#include "blend/blend_routines.h"
#include "blend/row_walk.h"
#include "blend/sample_arithmetic.h"
#include "simd/sse2.h"

namespace fennick {

using namespace blend;
using namespace simd;

namespace {

// Stores only the 16-byte blocks of each 32-sample step that `op` changes, so
// memory that keeps its value stays clean.
template <class Scalar, class Op>
inline void StoreChangedBlocks8(Scalar scalar, Op op, const uint8_t* source, uint8_t* destination, int32_t rows,
                                int32_t columns, int32_t sourceStride, int32_t destinationStride) {
  WalkRows<32>([&](int32_t i, uint8_t* d, const uint8_t* s) { scalar(d[i], s[i]); },
               [&](int32_t i, uint8_t* d, const uint8_t* s) {
                 for (int32_t k = i; k < i + 32; k += 16) {
                   const __m128i x = Load(d + k);
                   const __m128i y = op(x, LoadUnaligned(s + k));
                   if (!SameBytes(x, y)) Store(d + k, y);
                 }
               },
               rows, columns, Plane{destination, destinationStride}, Plane{source, sourceStride});
  if (rows > 0 && columns > 0) FenceMemory();
}

// Stores `v` where the mask sample is zero, touching only blocks that hold a
// zero mask sample.
template <int B, class T, class Zero>
inline void FillWhereZero(Zero zero, const T* mask, T* destination, int32_t rows, int32_t columns, int32_t maskStride,
                          int32_t destinationStride, T value, __m128i v) {
  WalkRows<B>(
      [&](int32_t i, T* d, const T* m) {
        if (m[i] == 0) d[i] = value;
      },
      [&](int32_t i, T* d, const T* m) {
        const __m128i z = zero(LoadUnaligned(m + i));
        if (AnyTopBitSet(z)) Store(d + i, Select(z, v, Load(d + i)));
      },
      rows, columns, Plane{destination, destinationStride}, Plane{mask, maskStride});
}

// d = m >= 128 ? t : d over 32-sample steps, every block stored; `target(i, s)`
// gives the scalar target of sample i and `targets(i, s)` the vector of 16 from i.
template <class Target, class Targets, class... S>
inline void SelectWhereMaskHigh8(Target target, Targets targets, uint8_t* destination, const uint8_t* mask,
                                 int32_t rows, int32_t columns, int32_t destinationStride, int32_t maskStride,
                                 Plane<S>... source) {
  WalkRows<32>(
      [&](int32_t i, uint8_t* d, const uint8_t* m, auto*... s) {
        if (m[i] >= 128) d[i] = target(i, s...);
      },
      [&](int32_t i, uint8_t* d, const uint8_t* m, auto*... s) {
        for (int32_t k = i; k < i + 32; k += 16)
          Store(d + k, Select(HighEpu8(LoadUnaligned(m + k)), targets(k, s...), Load(d + k)));
      },
      rows, columns, Plane{destination, destinationStride}, Plane{mask, maskStride}, source...);
}

// Removes coverage a from sample b: full a clears b, partial a scales b by its
// complement and then becomes full where nothing of b is left, else empty.
template <uint32_t full, class T, class Mul>
inline void EraseSample(T& a, T& b, Mul mul) {
  if (a == full) {
    b = 0;
  } else if (a != 0 && b == 0) {
    a = 0;
  } else if (a != 0) {
    b = T(mul(full - a, b));
    a = b == 0 ? T(full) : T(0);
  }
}

}  // namespace

namespace sse2 {

void MaxPlanes8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                int32_t destinationStride) {
  StoreChangedBlocks8(
      [](uint8_t& d, uint8_t s) {
        if (s > d) d = s;
      },
      [](__m128i d, __m128i s) { return _mm_max_epu8(d, s); }, source, destination, rows, columns, sourceStride,
      destinationStride);
}

void MinPlanes8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                int32_t destinationStride) {
  StoreChangedBlocks8(
      [](uint8_t& d, uint8_t s) {
        if (s < d) d = s;
      },
      [](__m128i d, __m128i s) { return _mm_min_epu8(d, s); }, source, destination, rows, columns, sourceStride,
      destinationStride);
}

// The body's streaming stores are followed by a store fence so that the
// results are in memory, in order, when the call returns.
void SoftMinimum8(const uint8_t* a, const uint8_t* b, uint8_t* destination, int32_t rows, int32_t columns,
                  int32_t aStride, int32_t bStride, int32_t destinationStride) {
  // lo - Mul8(hi - lo, lo - Mul8(a, b)), per 16-bit lane
  const auto softMinimum = [](__m128i x, __m128i y) {
    const __m128i lo = _mm_min_epi16(x, y);
    const __m128i spread = _mm_sub_epi16(_mm_max_epi16(x, y), lo);
    return _mm_sub_epi16(lo, MulRound255Epu16(spread, _mm_sub_epi16(lo, MulRound255Epu16(x, y))));
  };
  WalkRows<16>(
      [](int32_t i, uint8_t* d, const uint8_t* x, const uint8_t* y) {
        const uint32_t lo = x[i] < y[i] ? x[i] : y[i], hi = x[i] < y[i] ? y[i] : x[i];
        d[i] = uint8_t(lo - Mul8(hi - lo, lo - Mul8(x[i], y[i])));
      },
      [&](int32_t i, uint8_t* d, const uint8_t* x, const uint8_t* y) {
        StoreStreaming(d + i, PerWordEpu8(LoadUnaligned(x + i), LoadUnaligned(y + i), softMinimum));
      },
      rows, columns, Plane{destination, destinationStride}, Plane{a, aStride}, Plane{b, bStride});
  FenceStores();
}

void SoftMinimum16(const uint16_t* a, const uint16_t* b, uint16_t* destination, int32_t rows, int32_t columns,
                   int32_t aStride, int32_t bStride, int32_t destinationStride) {
  WalkRows<8>(
      [](int32_t i, uint16_t* d, const uint16_t* x, const uint16_t* y) {
        const uint32_t lo = x[i] < y[i] ? x[i] : y[i], hi = x[i] < y[i] ? y[i] : x[i];
        d[i] = uint16_t(lo - Mul16(hi - lo, uint16_t(lo - Mul16(x[i], y[i]))));
      },
      [](int32_t i, uint16_t* d, const uint16_t* x, const uint16_t* y) {
        const __m128i p = LoadUnaligned(x + i), q = LoadUnaligned(y + i);
        const __m128i lo = MinEpu16(p, q);
        const __m128i spread = _mm_sub_epi16(MaxEpu16(p, q), lo);
        StoreStreaming(d + i, _mm_sub_epi16(lo, MulQ15Epu16(spread, _mm_sub_epi16(lo, MulQ15Epu16(p, q)))));
      },
      rows, columns, Plane{destination, destinationStride}, Plane{a, aStride}, Plane{b, bStride});
  FenceStores();
}

void EraseThroughMask8(uint8_t* a, uint8_t* b, int32_t rows, int32_t columns, int32_t aStride, int32_t bStride) {
  WalkRows<16>([](int32_t i, uint8_t* y, uint8_t* x) { EraseSample<255>(x[i], y[i], Mul8); },
               [](int32_t i, uint8_t* y, uint8_t* x) {
                 const __m128i coverage = LoadUnaligned(x + i), erased = Load(y + i);
                 const __m128i kept = MulRound255Epu8(Complement(coverage), erased);
                 const __m128i full = _mm_cmpeq_epi8(coverage, _mm_set1_epi8(-1));
                 // a partial coverage over a nonzero sample that it erases entirely becomes full
                 const __m128i cleared =
                     _mm_andnot_si128(_mm_or_si128(ZeroEpu8(coverage), ZeroEpu8(erased)), ZeroEpu8(kept));
                 Store(y + i, kept);
                 StoreUnaligned(x + i, _mm_or_si128(full, cleared));
               },
               rows, columns, Plane{b, bStride}, Plane{a, aStride});
}

void EraseThroughMask16(uint16_t* a, uint16_t* b, int32_t rows, int32_t columns, int32_t aStride, int32_t bStride) {
  WalkRows<8>([](int32_t i, uint16_t* y, uint16_t* x) { EraseSample<kFull16>(x[i], y[i], Mul16); },
              [](int32_t i, uint16_t* y, uint16_t* x) {
                const __m128i coverage = LoadUnaligned(x + i), erased = Load(y + i);
                const __m128i kept = MulQ15Epu16(InvertQ15(coverage), erased);
                const __m128i full = _mm_cmpeq_epi16(coverage, _mm_set1_epi16(-32768));
                const __m128i cleared =
                    _mm_andnot_si128(_mm_or_si128(ZeroEpu16(coverage), ZeroEpu16(erased)), ZeroEpu16(kept));
                Store(y + i, kept);
                StoreUnaligned(x + i, _mm_and_si128(_mm_or_si128(full, cleared), _mm_set1_epi16(-32768)));
              },
              rows, columns, Plane{b, bStride}, Plane{a, aStride});
}

void CopyWhereMaskHigh8(const uint8_t* source, uint8_t* destination, const uint8_t* mask, int32_t rows, int32_t columns,
                        int32_t sourceStride, int32_t destinationStride, int32_t maskStride) {
  SelectWhereMaskHigh8([](int32_t i, const uint8_t* s) { return s[i]; },
                       [](int32_t k, const uint8_t* s) { return LoadUnaligned(s + k); }, destination, mask, rows,
                       columns, destinationStride, maskStride, Plane{source, sourceStride});
}

void FillWhereMaskHigh8(int16_t value, uint8_t* destination, const uint8_t* mask, int32_t rows, int32_t columns,
                        int32_t destinationStride, int32_t maskStride) {
  const __m128i v = _mm_set1_epi8(char(value));
  SelectWhereMaskHigh8([&](int32_t) { return uint8_t(value); }, [&](int32_t) { return v; }, destination, mask, rows,
                       columns, destinationStride, maskStride);
}

void FillWhereMaskZero8(const uint8_t* mask, uint8_t* destination, int32_t rows, int32_t columns, int32_t maskStride,
                        int32_t destinationStride, uint8_t value) {
  FillWhereZero<16>([](__m128i m) { return ZeroEpu8(m); }, mask, destination, rows, columns, maskStride,
                    destinationStride, value, _mm_set1_epi8(char(value)));
}

void FillWhereMaskZero16(const uint16_t* mask, uint16_t* destination, int32_t rows, int32_t columns, int32_t maskStride,
                         int32_t destinationStride, uint16_t value) {
  FillWhereZero<8>([](__m128i m) { return ZeroEpu16(m); }, mask, destination, rows, columns, maskStride,
                   destinationStride, value, _mm_set1_epi16(int16_t(value)));
}

}  // namespace sse2

}  // namespace fennick
