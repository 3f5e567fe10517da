// Merging a mask into a coverage plane and recording the mask's share of the
// new coverage, written once over the vector type: coverage_accumulation.cpp
// instantiates the bodies at 128 bits, coverage_accumulation_avx2.cpp at 256
// bits. Included by units of different instruction sets: everything is static
// inline in an anonymous namespace.
#pragma once

#include <optional>

#include "blend/sample_arithmetic.h"
#include "frame/arithmetic_tables.h"
#include "paint/paint_routines.h"
#include "paint/paint_walk.h"
#include "simd/sse2.h"

namespace fennick {
namespace {

using namespace paint;
using namespace simd;

// Rounds toward zero, with every floating-point exception masked, for the
// life of the object; then puts back the caller's control and status word.
class RoundingTowardZero {
 public:
  RoundingTowardZero() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | kTowardZero | kAllExceptionsMasked); }
  ~RoundingTowardZero() { _mm_setcsr(saved_); }
  RoundingTowardZero(const RoundingTowardZero&) = delete;
  RoundingTowardZero& operator=(const RoundingTowardZero&) = delete;

 private:
  static constexpr uint32_t kTowardZero = 0x6000;
  static constexpr uint32_t kAllExceptionsMasked = 0x1F80;
  uint32_t saved_;
};

// Stores a block of shares: bypassing the caches where the share block is
// aligned to the vector's size (at 128 bits: where the share row has the
// coverage row's alignment, so its block address is aligned too). Streaming
// stores are weakly ordered, so both routines end with a store fence: the
// shares are in memory before any store the caller makes after the call.
static inline void StoreShares(void* share, const void* coverage, __m128i shares) {
  if (((reinterpret_cast<uintptr_t>(share) ^ reinterpret_cast<uintptr_t>(coverage)) & 15) == 0)
    StoreStreaming(share, shares);
  else
    StoreUnaligned(share, shares);
}
template <class V>
  requires(sizeof(V) > 16)
static inline void StoreShares(void* share, const void*, V shares) {
  if ((reinterpret_cast<uintptr_t>(share) & (sizeof(V) - 1)) == 0)
    StoreStreaming(share, shares);
  else
    StoreUnaligned(share, shares);
}

// The truncated quotients n / d per 32-bit lane, in single precision.
template <FloatVector F>
static inline auto TruncatedQuotients(F n, F d) {
  return ToIntegerTruncated(DivPs(n, d));
}

// The division-table entry for (m, d) per 16-bit lane, m, d <= 255: 255 where
// d <= m, else (255 * m + d / 2) / d, as (255 * 255 + 127) / 255 and n / d.
template <class V>
static inline V Share8Epu16(V m, V d) {
  const V whole = ZeroEpu16(SaturatingSubEpu16(d, m));
  const V n = Select(whole, Set1Epi16<V>(int16_t(255 * 255 + 127)),
                     AddEpi16(MulLowEpi16(m, Set1Epi16<V>(255)), ShiftRightEpu16<1>(d)));
  const V q = Select(whole, Set1Epi16<V>(255), d);
  return SaturatingNarrowEpi32(TruncatedQuotients(WidenLowEpu16Ps(n), WidenLowEpu16Ps(q)),
                               TruncatedQuotients(WidenHighEpu16Ps(n), WidenHighEpu16Ps(q)));
}

// The shares of masks m in coverages d >= m per byte: 0 where m = 0, else the
// division-table entry for (m, d). At 256 bits in the tier's form, which
// divides each byte position of the 32-bit lanes in place and gives 0 where m
// = 0 by itself (d = 0 there, or d > 0 and the quotient 0) (simd/avx2.h,
// which only 256-bit units include); at 128 bits in 16-bit lanes.
template <class V>
  requires(sizeof(V) > 16)
static inline V Shares8Epu8(V m, V d) {
  return Share255Epu8(m, d);
}
template <class V>
static inline V Shares8Epu8(V m, V d) {
  return AndNot(ZeroEpu8(m), NarrowEpu16(Share8Epu16(WidenLowEpu8(m), WidenLowEpu8(d)),
                                         Share8Epu16(WidenHighEpu8(m), WidenHighEpu8(d))));
}

// m * 32768 / d + 0.5 truncated, or 32768 where d <= m, per 16-bit lane: at 256
// bits in the tier's fewer steps (simd/avx2.h, which only 256-bit units include).
template <class V>
  requires(sizeof(V) > 16)
static inline V Share16Epu16(V m, V d) {
  return SaturatingQuotientQ15FastEpu16(m, d);
}
template <class V>
static inline V Share16Epu16(V m, V d) {
  using F = FloatOf<V>;
  const V whole = ZeroEpu16(SaturatingSubEpu16(d, m));
  const V q = Select(whole, Set1Epi16<V>(1), d);  // no division by zero where the quotient is not used
  const F scale = Set1Ps<F>(32768.0f), half = Set1Ps<F>(0.5f);
  const auto quotient = [&](F mf, F df) { return ToIntegerTruncated(AddPs(DivPs(MulPs(mf, scale), df), half)); };
  const V shares = NarrowEpu32(quotient(WidenLowEpu16Ps(m), WidenLowEpu16Ps(q)),
                               quotient(WidenHighEpu16Ps(m), WidenHighEpu16Ps(q)));
  return Select(whole, Set1Epi16<V>(-32768), shares);
}

template <class V>
static inline void AccumulateCoverage8Rows(int32_t maskPlane, int32_t sharePlane, int32_t row, int32_t col,
                                           int32_t rows, int32_t width, uint8_t* coverage, int32_t coverageStride,
                                           const PlaneSetRecord* planeSet) {
  if (rows < 1 || width <= 0) return;
  std::optional<NoiseWindow> noise = NoiseWindow::Open(col, row, coverage, width, rows);
  if (!noise) {
    CallHost(kAccumulateCoverage8, maskPlane, sharePlane, row, col, rows, width, coverage, coverageStride, planeSet);
    return;
  }
  const PlaneSet set(planeSet);
  const RoundingTowardZero rounding;
  WalkRowsWidestWithNoise<V, 16>(
      [](int32_t i, uint8_t* c, const uint8_t* n, const uint8_t* m, uint8_t* s) {
        if (m[i] == 0) {
          s[i] = 0;
          return;
        }
        const uint32_t union8 = 255 - DitherScale255((255u - m[i]) * (255u - c[i]), n[i]);
        c[i] = uint8_t(union8);
        s[i] = gDivideTable[m[i] * 256 + union8];
      },
      []<class W>(int32_t i, uint8_t* c, const uint8_t* n, const uint8_t* m, uint8_t* s) {
        const W mask = LoadUnaligned<W>(m + i);
        const W covered =
            Complement(DitherMulShortEpu8(Complement(mask), Complement(LoadBlock<W>(c + i)), LoadUnaligned<W>(n + i)));
        StoreBlock(c + i, covered);
        StoreShares(s + i, c + i, Shares8Epu8(mask, covered));
      },
      rows, width, *noise, Plane<uint8_t>{coverage, coverageStride}, set.At<const uint8_t>(maskPlane, row, col),
      set.At<uint8_t>(sharePlane, row, col));
  FenceStores();
}

// A block whose mask is 0 throughout stores zero shares and leaves the
// coverage unwritten; a wide block whose halves differ in that is done as two
// 16-byte blocks, so that the bytes written stay those of the 128-bit form.
template <class V>
static inline void AccumulateCoverage16Rows(int32_t maskPlane, int32_t sharePlane, int32_t row, int32_t col,
                                            int32_t rows, int32_t width, uint16_t* coverage, int32_t coverageStride,
                                            const PlaneSetRecord* planeSet) {
  if (rows < 1 || width <= 0) return;
  const PlaneSet set(planeSet);
  const RoundingTowardZero rounding;
  const auto block = []<class W>(auto& self, int32_t i, uint16_t* c, const uint16_t* m, uint16_t* s) -> void {
    const W mask = LoadUnaligned<W>(m + i);
    bool empty;
    if constexpr (sizeof(W) > 16) {
      // one bit per zero byte of the mask, those of the low half in the low 16
      const uint32_t zeroBytes = TopBitsEpi8(EqualEpi8(mask, Zero<W>()));
      if (((zeroBytes & 0xFFFFu) == 0xFFFFu) != ((zeroBytes >> 16) == 0xFFFFu)) {
        self.template operator()<__m128i>(self, i, c, m, s);
        self.template operator()<__m128i>(self, i + 8, c, m, s);
        return;
      }
      empty = zeroBytes == 0xFFFFFFFFu;
    } else {
      empty = SameBytes(mask, Zero<W>());
    }
    if (empty) {
      StoreShares(s + i, c + i, mask);
      return;
    }
    const W x = LoadBlock<W>(c + i);
    const W covered = SubEpi16(AddEpi16(x, mask), MulQ15Epu16(x, mask));
    StoreBlock(c + i, covered);
    StoreShares(s + i, c + i, AndNot(ZeroEpu16(mask), Share16Epu16(mask, covered)));
  };
  WalkRowsWidest<V, 8>(
      [](int32_t i, uint16_t* c, const uint16_t* m, uint16_t* s) {
        const uint32_t mask = m[i];
        if (mask == 0) {
          s[i] = 0;
          return;
        }
        const uint32_t union16 = uint16_t(c[i] + mask - blend::Mul16(c[i], mask));
        c[i] = uint16_t(union16);
        s[i] = uint16_t(union16 <= mask ? blend::kFull16 : ((mask << 15) + union16 / 2) / union16);
      },
      [&]<class W>(int32_t i, uint16_t* c, const uint16_t* m, uint16_t* s) {
        block.template operator()<W>(block, i, c, m, s);
      },
      rows, width, Plane<uint16_t>{coverage, coverageStride}, set.At<const uint16_t>(maskPlane, row, col),
      set.At<uint16_t>(sharePlane, row, col));
  FenceStores();
}

}  // namespace
}  // namespace fennick
