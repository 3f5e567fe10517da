// Combining two coverage planes into their union and the share of one layer
// in it, and the division blend modes. The vector bodies divide in single
// precision under rounding toward zero, which makes the truncated quotients
// exact; the caller's MXCSR is saved at entry and restored on every return.
#include "blend/blend_routines.h"
#include "blend/row_walk.h"
#include "blend/sample_arithmetic.h"
#include "simd/sse2.h"

namespace fennick {

using namespace blend;
using namespace simd;

namespace {

// Div8(x, y): (255 * x + (y >> 1)) / y when y > x, else 255
inline uint8_t Divide8(uint32_t x, uint32_t y) { return gDivideTable[x * 256 + y]; }
// U8(a, b) = a + b - Mul8(a, b)
inline uint8_t Union8(uint32_t a, uint32_t b) { return gScreenTable[a * 256 + b]; }
// Div16(x, y): (32768 * x + (y >> 1)) / y when y > x, else 32768
inline uint16_t Divide16(uint32_t x, uint32_t y) {
  return y > x ? uint16_t((kFull16 * x + (y >> 1)) / y) : uint16_t(kFull16);
}
// U16(a, b) = a + b - Mul16(a, b)
inline uint16_t Union16(uint32_t a, uint32_t b) { return uint16_t(a + b - Mul16(a, b)); }

// b = U(a, b) and a = share(a, b, U) over the planes, the head measured on b.
template <int B, class T, class Scalar, class Vector>
inline void CombineCoverage(Scalar scalar, Vector vector, T* a, T* b, int32_t rows, int32_t columns, int32_t aStride,
                            int32_t bStride) {
  const RoundTowardZero rounding;
  WalkRows<B>([&](int32_t i, T* y, T* x) { scalar(x[i], y[i]); },
              [&](int32_t i, T* y, T* x) {
                const __m128i p = LoadUnaligned(x + i), q = Load(y + i);
                __m128i share;
                Store(y + i, vector(p, q, share));
                StoreUnaligned(x + i, share);
              },
              rows, columns, Plane{b, bStride}, Plane{a, aStride});
}

// d = mode(a, b) with streaming stores in the body and a full fence at exit.
template <class T, class Scalar, class Vector>
inline void DivisionMode(Scalar scalar, Vector vector, const T* a, T* destination, const T* b, int32_t rows,
                         int32_t columns, int32_t aStride, int32_t destinationStride, int32_t bStride) {
  const RoundTowardZero rounding;
  WalkRows<16>([&](int32_t i, T* d, const T* x, const T* y) { d[i] = scalar(x[i], y[i]); },
               [&](int32_t i, T* d, const T* x, const T* y) {
                 for (int32_t k = i; k < i + 16; k += 16 / int32_t(sizeof(T)))
                   StoreStreaming(d + k, vector(LoadUnaligned(x + k), LoadUnaligned(y + k)));
               },
               rows, columns, Plane{destination, destinationStride}, Plane{a, aStride}, Plane{b, bStride});
  FenceMemory();
}

}  // namespace

namespace sse2 {

void CombineCoverageOver8(uint8_t* a, uint8_t* b, int32_t rows, int32_t columns, int32_t aStride, int32_t bStride) {
  CombineCoverage<16>(
      [](uint8_t& x, uint8_t& y) {
        const uint8_t u = Union8(x, y);
        y = u;
        x = Divide8(x, u);
      },
      [](__m128i x, __m128i y, __m128i& share) {
        const __m128i u = ScreenEpu8(x, y);
        share = SaturatingQuotient255Epu8(x, u);
        return u;
      },
      a, b, rows, columns, aStride, bStride);
}

void CombineCoverageUnder8(uint8_t* a, uint8_t* b, int32_t rows, int32_t columns, int32_t aStride, int32_t bStride) {
  CombineCoverage<16>(
      [](uint8_t& x, uint8_t& y) {
        const uint8_t u = Union8(x, y);
        x = Divide8(uint32_t(u - y), u);
        y = u;
      },
      [](__m128i x, __m128i y, __m128i& share) {
        const __m128i u = ScreenEpu8(x, y);
        share = SaturatingQuotient255Epu8(_mm_sub_epi8(u, y), u);
        return u;
      },
      a, b, rows, columns, aStride, bStride);
}

void CombineCoverageOver16(uint16_t* a, uint16_t* b, int32_t rows, int32_t columns, int32_t aStride,
                           int32_t bStride) {
  CombineCoverage<8>(
      [](uint16_t& x, uint16_t& y) {
        const uint16_t u = Union16(x, y);
        y = u;
        x = Divide16(x, u);
      },
      [](__m128i x, __m128i y, __m128i& share) {
        const __m128i u = UnionQ15Epu16(x, y);
        share = SaturatingQuotientQ15Epu16(x, u);
        return u;
      },
      a, b, rows, columns, aStride, bStride);
}

void CombineCoverageUnder16(uint16_t* a, uint16_t* b, int32_t rows, int32_t columns, int32_t aStride,
                            int32_t bStride) {
  CombineCoverage<8>(
      [](uint16_t& x, uint16_t& y) {
        const uint16_t u = Union16(x, y);
        x = Divide16(uint32_t(u - y), u);
        y = u;
      },
      [](__m128i x, __m128i y, __m128i& share) {
        const __m128i u = UnionQ15Epu16(x, y);
        share = SaturatingQuotientQ15Epu16(_mm_sub_epi16(u, y), u);
        return u;
      },
      a, b, rows, columns, aStride, bStride);
}

// d = Mul8(m, s) + Mul8(255 - m, d) and m = Div8(Mul8(m, s), d). A zero mask
// changes nothing, also over a zero destination (where the general rule would
// set the mask to Div8(0, 0) = 255): every pixel follows the same rule wherever
// it falls in the row.
void MixCoverageThroughMask8(const uint8_t* source, uint8_t* destination, uint8_t* mask, int32_t rows,
                             int32_t columns, int32_t sourceStride, int32_t destinationStride, int32_t maskStride) {
  const RoundTowardZero rounding;
  WalkRows<16>(
      [](int32_t i, uint8_t* d, const uint8_t* s, uint8_t* m) {
        if (m[i] == 0) return;
        if (m[i] == 255) {
          d[i] = s[i];
          return;
        }
        const uint8_t t = Mul8(m[i], s[i]);
        d[i] = uint8_t(t + Mul8(255u - m[i], d[i]));
        m[i] = Divide8(t, d[i]);
      },
      [](int32_t i, uint8_t* d, const uint8_t* s, uint8_t* m) {
        const __m128i x = Load(d + i), y = LoadUnaligned(s + i), w = LoadUnaligned(m + i);
        const __m128i t = MulRound255Epu8(w, y);
        const __m128i mixed = _mm_add_epi8(t, MulRound255Epu8(Complement(w), x));
        const __m128i share = SaturatingQuotient255Epu8(t, mixed);
        const __m128i unchanged = ZeroEpu8(w);
        Store(d + i, Select(unchanged, x, mixed));
        StoreUnaligned(m + i, Select(unchanged, w, share));
      },
      rows, columns, Plane{destination, destinationStride}, Plane{source, sourceStride}, Plane{mask, maskStride});
}

void ColorBurn8(const uint8_t* a, uint8_t* destination, const uint8_t* b, int32_t rows, int32_t columns,
                int32_t aStride, int32_t destinationStride, int32_t bStride) {
  DivisionMode([](uint32_t x, uint32_t y) { return uint8_t(255 - Divide8(255 - x, y)); },
               [](__m128i x, __m128i y) { return Complement(SaturatingQuotient255Epu8(Complement(x), y)); }, a,
               destination, b, rows, columns, aStride, destinationStride, bStride);
}

void ColorBurn16(const uint16_t* a, uint16_t* destination, const uint16_t* b, int32_t rows, int32_t columns,
                 int32_t aStride, int32_t destinationStride, int32_t bStride) {
  DivisionMode([](uint32_t x, uint32_t y) { return uint16_t(kFull16 - Divide16(kFull16 - x, y)); },
               [](__m128i x, __m128i y) { return InvertQ15(SaturatingQuotientQ15Epu16(InvertQ15(x), y)); }, a,
               destination, b, rows, columns, aStride, destinationStride, bStride);
}

void DividePlanes16(const uint16_t* a, uint16_t* destination, const uint16_t* b, int32_t rows, int32_t columns,
                    int32_t aStride, int32_t destinationStride, int32_t bStride) {
  DivisionMode([](uint32_t x, uint32_t y) { return Divide16(x, y); },
               [](__m128i x, __m128i y) { return SaturatingQuotientQ15Epu16(x, y); }, a, destination, b, rows,
               columns, aStride, destinationStride, bStride);
}

}  // namespace sse2

}  // namespace fennick
