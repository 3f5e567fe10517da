// The shorter exact forms the painting routines use at 256 bits, against the
// integer formulas they stand for over their whole domain (the 128-bit forms
// in paint_formulas_test.cpp): the dithered scaling for every product and
// noise byte; the 16-bit product and mix, MulQ15FastEpu16 and
// MixQ15FastEpu16, for every pair a, b <= 32768 of the product, and for the mix every
// weight w <= 32768 with every difference y - x in -32768..32768, at the
// lowest and at the highest x that difference allows (the mix depends on x
// only through the sum x + its rounded product, so these bound every other x).
// Also the threshold test of the 16-bit fills, threshold - m saturating to 0,
// against m >= threshold for every pair of 16-bit values, and the 8-bit
// coverage share Share255Epu8 for every pair of bytes at every byte position,
// in every rounding mode.
// Compiled for AVX2; runs where start-up would install the AVX2 tier.
#include "simd/avx2.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "frame/cpu_features.h"
#include "frame/registration.h"
#include "support/started_host.h"
#include "support/sweep.h"
#include "dither_check.h"

namespace fennick::test {
namespace {

// The 16 lanes of v zero-extended to two vectors of eight 32-bit lanes.
struct Wide {
  __m256i low, high;
};
Wide Widen(__m256i v) {
  return {_mm256_cvtepu16_epi32(_mm256_castsi256_si128(v)), _mm256_cvtepu16_epi32(_mm256_extracti128_si256(v, 1))};
}
// All lanes of a equal to those of b.
bool Same(Wide a, Wide b) {
  const __m256i equal = _mm256_and_si256(_mm256_cmpeq_epi32(a.low, b.low), _mm256_cmpeq_epi32(a.high, b.high));
  return _mm256_movemask_epi8(equal) == -1;
}
__m256i RoundedShift15(__m256i sum) { return _mm256_srli_epi32(_mm256_add_epi32(sum, _mm256_set1_epi32(16384)), 15); }

// In reduced runs (under valgrind) every 61st first operand.
int32_t Step() { return ReducedSweep() ? 61 : 1; }

// Calls `agrees(a, b)` for every a <= last (every Step()th) with the vectors b
// of 16 consecutive values from 0 to `last` (lanes past it repeat it); the
// number of disagreements, the first few reported.
template <class Agrees>
int64_t PairMismatches(int32_t last, Agrees agrees) {
  const __m256i lanes = _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  int64_t wrong = 0;
  for (int32_t a = 0; a <= last; a += Step())
    for (int32_t b0 = 0; b0 <= last; b0 += 16) {
      const __m256i b = _mm256_min_epu16(_mm256_add_epi16(_mm256_set1_epi16(int16_t(b0)), lanes),
                                         _mm256_set1_epi16(int16_t(last)));
      if (!agrees(a, b) && ++wrong <= 5) ADD_FAILURE() << "first " << a << ", second from " << b0;
    }
  _mm256_zeroupper();
  return wrong;
}

class Q15Formulas : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!GateOpen(Gate::FastAVX2, StartUpFeatures())) GTEST_SKIP() << "no AVX2 tier on this processor";
  }
};

TEST(PaintFormulas, ShortDitheredScalingAt256Bits) {
  if (!GateOpen(Gate::FastAVX2, StartUpFeatures())) GTEST_SKIP() << "no AVX2 tier on this processor";
  EXPECT_EQ(DitherMismatches<__m256i>(), 0);
  _mm256_zeroupper();
}

TEST_F(Q15Formulas, ProductIsMul16ForEveryPair) {
  EXPECT_EQ(PairMismatches(32768,
                           [](int32_t a, __m256i b) {
                             const __m256i av = _mm256_set1_epi16(int16_t(a));
                             const Wide aw = Widen(av), bw = Widen(b);
                             const Wide expected{RoundedShift15(_mm256_mullo_epi32(aw.low, bw.low)),
                                                 RoundedShift15(_mm256_mullo_epi32(aw.high, bw.high))};
                             return Same(Widen(simd::MulQ15FastEpu16(av, b)), expected);
                           }),
            0);
}

TEST_F(Q15Formulas, MixIsMix16ForEveryWeightAndDifference) {
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i full = _mm256_set1_epi32(32768), zero = _mm256_setzero_si256();
  int64_t wrong = 0;
  for (int32_t w = 0; w <= 32768; w += Step()) {
    const __m256i ww = _mm256_set1_epi32(w), keep = _mm256_set1_epi32(32768 - w);
    for (int32_t u0 = -32768; u0 <= 32768; u0 += 16)
      for (const bool lowest : {true, false}) {
        // eight differences per half, past 32768 repeating 32768
        Wide x, y;
        for (int h = 0; h < 2; ++h) {
          const __m256i u = _mm256_min_epi32(_mm256_add_epi32(_mm256_set1_epi32(u0 + 8 * h), lanes), full);
          // x from max(0, -u) (lowest) or min(32768, 32768 - u) (highest)
          const __m256i xs = lowest ? _mm256_max_epi32(_mm256_sub_epi32(zero, u), zero)
                                    : _mm256_min_epi32(_mm256_sub_epi32(full, u), full);
          (h == 0 ? x.low : x.high) = xs;
          (h == 0 ? y.low : y.high) = _mm256_add_epi32(xs, u);
        }
        const Wide expected{
            RoundedShift15(_mm256_add_epi32(_mm256_mullo_epi32(keep, x.low), _mm256_mullo_epi32(ww, y.low))),
            RoundedShift15(_mm256_add_epi32(_mm256_mullo_epi32(keep, x.high), _mm256_mullo_epi32(ww, y.high)))};
        // the 16-bit lanes in order: packing works per 128-bit half, so put the quarters back in order
        const auto narrow = [](Wide v) {
          return _mm256_permute4x64_epi64(_mm256_packus_epi32(v.low, v.high), _MM_SHUFFLE(3, 1, 2, 0));
        };
        const __m256i mixed = simd::MixQ15FastEpu16(narrow(x), narrow(y), _mm256_set1_epi16(int16_t(w)));
        if (!Same(Widen(mixed), expected) && ++wrong <= 5)
          ADD_FAILURE() << "w " << w << ", y - x from " << u0 << (lowest ? ", lowest x" : ", highest x");
      }
  }
  EXPECT_EQ(wrong, 0);
  _mm256_zeroupper();
}

TEST_F(Q15Formulas, SaturatedDifferenceIsZeroExactlyWhereTheMaskReachesTheThreshold) {
  EXPECT_EQ(PairMismatches(65535,
                           [](int32_t t, __m256i m) {
                             const __m256i tv = _mm256_set1_epi16(int16_t(t));
                             const __m256i reaches = _mm256_cmpeq_epi16(_mm256_max_epu16(m, tv), m);
                             const __m256i hit = simd::ZeroEpu16(simd::SaturatingSubEpu16(tv, m));
                             return _mm256_movemask_epi8(_mm256_cmpeq_epi16(hit, reaches)) == -1;
                           }),
            0);
}

TEST(PaintFormulas, CoverageShareIsTheDivisionRuleForEveryPairOfBytes) {
  if (!GateOpen(Gate::FastAVX2, StartUpFeatures())) GTEST_SKIP() << "no AVX2 tier on this processor";
  const uint32_t saved = _mm_getcsr();
  int64_t wrong = 0;
  for (const uint32_t rounding : {0x0000u, 0x2000u, 0x4000u, 0x6000u}) {
    _mm_setcsr((saved & ~0x6000u) | rounding);
    // lane j holds the pair (m + j, d + j): every pair at every lane over the loops
    alignas(32) uint8_t ms[32], ds[32], shares[32];
    for (int32_t m = 0; m < 256; ++m)
      for (int32_t d = 0; d < 256; ++d) {
        for (int j = 0; j < 32; ++j) {
          ms[j] = uint8_t(m + j);
          ds[j] = uint8_t(d + j);
        }
        _mm256_store_si256(reinterpret_cast<__m256i*>(shares),
                           simd::Share255Epu8(_mm256_load_si256(reinterpret_cast<const __m256i*>(ms)),
                                              _mm256_load_si256(reinterpret_cast<const __m256i*>(ds))));
        for (int j = 0; j < 32; ++j) {
          const uint32_t x = ms[j], y = ds[j];
          const uint32_t expected = y == 0 ? 0 : y <= x ? 255 : (255 * x + y / 2) / y;
          if (shares[j] != expected && ++wrong <= 5)
            ADD_FAILURE() << "m " << x << ", d " << y << ", rounding " << (rounding >> 13) << ": " << int(shares[j]);
        }
      }
  }
  _mm_setcsr(saved);
  _mm256_zeroupper();
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace fennick::test
