// Merging a mask into a coverage plane as the union of the two coverages, and
// recording the mask's share of the new coverage in a share plane. The vector
// bodies divide in single precision with rounding toward zero; the caller's
// floating-point control register is restored before returning.
#include <optional>

#include "blend/sample_arithmetic.h"
#include "frame/arithmetic_tables.h"
#include "paint/paint_routines.h"
#include "paint/paint_walk.h"
#include "simd/sse2.h"

namespace fennick {

using namespace paint;
using namespace simd;

namespace {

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

// Stores a block of shares: bypassing the caches where the share row has the
// coverage row's alignment, so its block address is aligned too. Streaming
// stores are weakly ordered, so both routines end with a store fence: the
// shares are in memory before any store the caller makes after the call.
inline void StoreShares(void* share, const void* coverage, __m128i shares) {
  if (((reinterpret_cast<uintptr_t>(share) ^ reinterpret_cast<uintptr_t>(coverage)) & 15) == 0)
    StoreStreaming(share, shares);
  else
    StoreUnaligned(share, shares);
}

// The truncated quotients n / d of four 32-bit lanes, in single precision.
inline __m128i TruncatedQuotients(__m128 n, __m128 d) { return _mm_cvttps_epi32(_mm_div_ps(n, d)); }

inline __m128 LowToFloat(__m128i x) { return _mm_cvtepi32_ps(_mm_unpacklo_epi16(x, _mm_setzero_si128())); }
inline __m128 HighToFloat(__m128i x) { return _mm_cvtepi32_ps(_mm_unpackhi_epi16(x, _mm_setzero_si128())); }

// The division-table entry for (m, d) per 16-bit lane, m, d <= 255: 255 where
// d <= m, else (255 * m + d / 2) / d, as (255 * 255 + 127) / 255 and n / d.
inline __m128i Share8Epu16(__m128i m, __m128i d) {
  const __m128i whole = ZeroEpu16(_mm_subs_epu16(d, m));
  const __m128i n = Select(whole, _mm_set1_epi16(int16_t(255 * 255 + 127)),
                           _mm_add_epi16(_mm_mullo_epi16(m, _mm_set1_epi16(255)), _mm_srli_epi16(d, 1)));
  const __m128i q = Select(whole, _mm_set1_epi16(255), d);
  return _mm_packs_epi32(TruncatedQuotients(LowToFloat(n), LowToFloat(q)),
                         TruncatedQuotients(HighToFloat(n), HighToFloat(q)));
}

// m * 32768 / d + 0.5 truncated, or 32768 where d <= m, per 16-bit lane
inline __m128i Share16Epu16(__m128i m, __m128i d) {
  const __m128i whole = ZeroEpu16(_mm_subs_epu16(d, m));
  const __m128i q = Select(whole, _mm_set1_epi16(1), d);  // no division by zero where the quotient is not used
  const __m128 scale = _mm_set1_ps(32768.0f), half = _mm_set1_ps(0.5f);
  const auto quotient = [&](__m128 mf, __m128 df) {
    return _mm_cvttps_epi32(_mm_add_ps(_mm_div_ps(_mm_mul_ps(mf, scale), df), half));
  };
  const __m128i shares = NarrowEpu32(quotient(LowToFloat(m), LowToFloat(q)), quotient(HighToFloat(m), HighToFloat(q)));
  return Select(whole, _mm_set1_epi16(-32768), shares);
}

}  // namespace

namespace sse2 {

void AccumulateCoverage8(int32_t maskPlane, int32_t sharePlane, int32_t row, int32_t col, int32_t rows,
                         int32_t width, uint8_t* coverage, int32_t coverageStride, const PlaneSetRecord* planeSet) {
  if (rows < 1 || width <= 0) return;
  std::optional<NoiseWindow> noise = NoiseWindow::Open(col, row, coverage, width, rows);
  if (!noise) {
    CallHost(kAccumulateCoverage8, maskPlane, sharePlane, row, col, rows, width, coverage, coverageStride, planeSet);
    return;
  }
  const PlaneSet set(planeSet);
  const RoundingTowardZero rounding;
  WalkRowsWithNoise<16>(
      [](int32_t i, uint8_t* c, const uint8_t* n, const uint8_t* m, uint8_t* s) {
        if (m[i] == 0) {
          s[i] = 0;
          return;
        }
        const uint32_t union8 = 255 - DitherScale255((255u - m[i]) * (255u - c[i]), n[i]);
        c[i] = uint8_t(union8);
        s[i] = gDivideTable[m[i] * 256 + union8];
      },
      [](int32_t i, uint8_t* c, const uint8_t* n, const uint8_t* m, uint8_t* s) {
        const __m128i mask = LoadUnaligned(m + i);
        const __m128i covered = Complement(DitherMulEpu8(Complement(mask), Complement(Load(c + i)), LoadUnaligned(n + i)));
        Store(c + i, covered);
        const __m128i shares = NarrowEpu16(Share8Epu16(WidenLowEpu8(mask), WidenLowEpu8(covered)),
                                           Share8Epu16(WidenHighEpu8(mask), WidenHighEpu8(covered)));
        StoreShares(s + i, c + i, _mm_andnot_si128(ZeroEpu8(mask), shares));
      },
      rows, width, *noise, Plane<uint8_t>{coverage, coverageStride}, set.At<const uint8_t>(maskPlane, row, col),
      set.At<uint8_t>(sharePlane, row, col));
  FenceStores();
}

void AccumulateCoverage16(int32_t maskPlane, int32_t sharePlane, int32_t row, int32_t col, int32_t rows,
                          int32_t width, uint16_t* coverage, int32_t coverageStride, const PlaneSetRecord* planeSet) {
  if (rows < 1 || width <= 0) return;
  const PlaneSet set(planeSet);
  const RoundingTowardZero rounding;
  blend::WalkRows<8>(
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
      [](int32_t i, uint16_t* c, const uint16_t* m, uint16_t* s) {
        const __m128i mask = LoadUnaligned(m + i);
        if (SameBytes(mask, _mm_setzero_si128())) {
          StoreShares(s + i, c + i, mask);
          return;
        }
        const __m128i x = Load(c + i);
        const __m128i covered = _mm_sub_epi16(_mm_add_epi16(x, mask), MulQ15Epu16(x, mask));
        Store(c + i, covered);
        StoreShares(s + i, c + i, _mm_andnot_si128(ZeroEpu16(mask), Share16Epu16(mask, covered)));
      },
      rows, width, Plane<uint16_t>{coverage, coverageStride}, set.At<const uint16_t>(maskPlane, row, col),
      set.At<uint16_t>(sharePlane, row, col));
  FenceStores();
}

}  // namespace sse2

}  // namespace fennick
