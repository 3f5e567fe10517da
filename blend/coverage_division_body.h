// Combining two coverage planes into their union and the share of one layer
// in it, and the division blend modes. The vector bodies divide in single
// precision under rounding toward zero, which makes the truncated quotients
// exact; the caller's MXCSR is saved at entry and restored on every return.
//
// Written once over the vector width: a unit includes blend/tier_sse2.h or
// blend/tier_avx2.h (the tier namespace FENNICK_BLEND_TIER with its `Vector`),
// then this header. Every width walks the same head, blocks and tail.
#include "blend/blend_routines.h"
#include "blend/row_walk.h"
#include "blend/sample_arithmetic.h"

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

// Div16(x, y) per 16-bit lane: at 256 bits in the tier's fewer steps (simd/avx2.h,
// which only 256-bit units include), at 128 bits as the shared formula.
constexpr auto QuotientQ15 = [](auto x, auto y) {
  if constexpr (sizeof(x) > 16)
    return SaturatingQuotientQ15FastEpu16(x, y);
  else
    return SaturatingQuotientQ15Epu16(x, y);
};

// b = U(a, b) and a = share(a, b, U) over the planes, the head measured on b.
template <int B, class T, class Scalar, class Vector>
inline void CombineCoverage(Scalar scalar, Vector vector, T* a, T* b, int32_t rows, int32_t columns, int32_t aStride,
                            int32_t bStride) {
  const RoundTowardZero rounding;
  WithFetchAhead<T>(rows, columns, [&](auto ahead) {
    WalkRowsOver<FENNICK_BLEND_TIER::Vector, B>([&](int32_t i, T* y, T* x) { scalar(x[i], y[i]); },
                [&]<class V>(V, int32_t i, T* y, T* x) {
                  FetchAhead(ahead, x + i);
                  FetchAhead(ahead, y + i);
                  const V p = LoadUnaligned<V>(x + i), q = LoadAt16<V>(y + i);
                  V share;
                  StoreAt16(y + i, vector(p, q, share));
                  StoreUnaligned(x + i, share);
                },
                rows, columns, Plane{b, bStride}, Plane{a, aStride});
  });
}

// d = mode(a, b) with the tier's result stores in the body and a full fence at exit.
template <class T, class Scalar, class Vector>
inline void DivisionMode(Scalar scalar, Vector vector, const T* a, T* destination, const T* b, int32_t rows,
                         int32_t columns, int32_t aStride, int32_t destinationStride, int32_t bStride) {
  const RoundTowardZero rounding;
  const bool stream = StreamsResults(rows, columns, sizeof(T), FENNICK_BLEND_TIER::kStreamingBytes);
  WithFetchAhead<T>(rows, columns, [&](auto ahead) {
    WalkRowsOver<FENNICK_BLEND_TIER::Vector, 16>([&](int32_t i, T* d, const T* x, const T* y) { d[i] = scalar(x[i], y[i]); },
                 [&]<class V>(V, int32_t k, T* d, const T* x, const T* y) {
                   FetchAhead(ahead, x + k);
                   FetchAhead(ahead, y + k);
                   StoreResult(d + k, vector(LoadUnaligned<V>(x + k), LoadUnaligned<V>(y + k)), stream);
                 },
                 rows, columns, Plane{destination, destinationStride}, Plane{a, aStride}, Plane{b, bStride});
  });
  FenceMemory();
}

}  // namespace

namespace FENNICK_BLEND_TIER {

void CombineCoverageOver8(uint8_t* a, uint8_t* b, int32_t rows, int32_t columns, int32_t aStride, int32_t bStride) {
  CombineCoverage<16>(
      [](uint8_t& x, uint8_t& y) {
        const uint8_t u = Union8(x, y);
        y = u;
        x = Divide8(x, u);
      },
      [](auto x, auto y, auto& share) {
        const auto u = ScreenEpu8(x, y);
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
      [](auto x, auto y, auto& share) {
        const auto u = ScreenEpu8(x, y);
        share = SaturatingQuotient255Epu8(SubEpi8(u, y), u);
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
      [](auto x, auto y, auto& share) {
        const auto u = UnionQ15Epu16(x, y);
        share = QuotientQ15(x, u);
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
      [](auto x, auto y, auto& share) {
        const auto u = UnionQ15Epu16(x, y);
        share = QuotientQ15(SubEpi16(u, y), u);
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
  WithFetchAhead<uint8_t>(rows, columns, [&](auto ahead) {
    WalkRowsOver<Vector, 16>(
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
        [ahead]<class V>(V, int32_t i, uint8_t* d, const uint8_t* s, uint8_t* m) {
          FetchAhead(ahead, d + i);
          FetchAhead(ahead, m + i);
          const V x = LoadAt16<V>(d + i), y = LoadUnaligned<V>(s + i), w = LoadUnaligned<V>(m + i);
          const V t = MulRound255Epu8(w, y);
          const V mixed = AddEpi8(t, MulRound255Epu8(Complement(w), x));
          const V share = SaturatingQuotient255Epu8(t, mixed);
          const V unchanged = ZeroEpu8(w);
          StoreAt16(d + i, Select(unchanged, x, mixed));
          StoreUnaligned(m + i, Select(unchanged, w, share));
        },
        rows, columns, Plane{destination, destinationStride}, Plane{source, sourceStride}, Plane{mask, maskStride});
  });
}

void ColorBurn8(const uint8_t* a, uint8_t* destination, const uint8_t* b, int32_t rows, int32_t columns,
                int32_t aStride, int32_t destinationStride, int32_t bStride) {
  DivisionMode([](uint32_t x, uint32_t y) { return uint8_t(255 - Divide8(255 - x, y)); },
               [](auto x, auto y) { return Complement(SaturatingQuotient255Epu8(Complement(x), y)); }, a,
               destination, b, rows, columns, aStride, destinationStride, bStride);
}

void ColorBurn16(const uint16_t* a, uint16_t* destination, const uint16_t* b, int32_t rows, int32_t columns,
                 int32_t aStride, int32_t destinationStride, int32_t bStride) {
  DivisionMode([](uint32_t x, uint32_t y) { return uint16_t(kFull16 - Divide16(kFull16 - x, y)); },
               [](auto x, auto y) { return InvertQ15(QuotientQ15(InvertQ15(x), y)); }, a,
               destination, b, rows, columns, aStride, destinationStride, bStride);
}

void DividePlanes16(const uint16_t* a, uint16_t* destination, const uint16_t* b, int32_t rows, int32_t columns,
                    int32_t aStride, int32_t destinationStride, int32_t bStride) {
  DivisionMode([](uint32_t x, uint32_t y) { return Divide16(x, y); },
               QuotientQ15, a, destination, b, rows,
               columns, aStride, destinationStride, bStride);
}

}  // namespace FENNICK_BLEND_TIER

}  // namespace fennick
