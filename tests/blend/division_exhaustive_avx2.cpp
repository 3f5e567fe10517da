// The 256-bit forms of the 16-bit division modes over every pair of 16-bit
// samples (inside 0..32768 and outside it), against the single-precision rule
// they keep: y > x (unsigned) ? trunc(32768 * x / y + 0.5) with each step
// rounded toward zero, else 32768. Planes of 65,536 columns hold every x in
// each row and one y per row. FENNICK_SWEEP=reduced takes every 61st y.
// Compiled for AVX2; runs where start-up would install the AVX2 tier.
#include <immintrin.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "blend_cases.h"
#include "caller_mxcsr.h"
#include "frame/cpu_features.h"
#include "frame/registration.h"
#include "support/started_host.h"
#include "support/sweep.h"

namespace fennick::test {
namespace {

constexpr int32_t kSamples = 65536;
constexpr int32_t kRowsPerCall = 16;  // one y per row

// The rule for eight x (32-bit lanes) and one y, under the caller's rounding toward zero.
__m256i RuleQuotients(__m256i x, __m256i y) {
  const __m256 quotient =
      _mm256_div_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(x), _mm256_set1_ps(32768.0f)), _mm256_cvtepi32_ps(y));
  const __m256i rounded = _mm256_cvttps_epi32(_mm256_add_ps(quotient, _mm256_set1_ps(0.5f)));
  return _mm256_blendv_epi8(_mm256_set1_epi32(32768), rounded, _mm256_cmpgt_epi32(y, x));
}

struct DivisionMode {
  const char* name;
  // d = Div(a, b), or d = 32768 - Div(32768 - a, b) (the dividend taken mod 2^16)
  bool burn;
};
const DivisionMode kModes[] = {{"DividePlanes16_avx2", false}, {"ColorBurn16_avx2", true}};

class DivisionExhaustive : public ::testing::TestWithParam<DivisionMode> {
 protected:
  void SetUp() override {
    if (!GateOpen(Gate::FastAVX2, StartUpFeatures())) GTEST_SKIP() << "no AVX2 tier on this processor";
    StartedHost();
  }
};

TEST_P(DivisionExhaustive, EveryPairGivesTheSinglePrecisionRule) {
  const DivisionMode& mode = GetParam();
  const BlendCase& blend = FindBlendCase(mode.name);
  const int32_t step = ReducedSweep() ? 61 : 1;
  std::vector<TestPlane> planes;
  for (int p = 0; p < 3; ++p) planes.emplace_back(2, kRowsPerCall, kSamples, 0, 0, false);
  alignas(32) static int32_t dividends[kSamples];
  for (int32_t a = 0; a < kSamples; ++a) {
    for (int32_t r = 0; r < kRowsPerCall; ++r) planes[0].At<uint16_t>(r, a) = uint16_t(a);
    dividends[a] = mode.burn ? uint16_t(32768 - a) : a;
  }
  const __m256i full = _mm256_set1_epi32(32768), burn = mode.burn ? _mm256_set1_epi32(-1) : _mm256_setzero_si256();
  const ScopedMxcsr towardZero(_mm_getcsr() | 0x6000);
  int64_t wrong = 0;
  for (int32_t first = 0; first < kSamples; first += kRowsPerCall * step) {
    int32_t rows = 0;
    for (; rows < kRowsPerCall && first + rows * step < kSamples; ++rows)
      std::fill_n(planes[2].Row<uint16_t>(rows), kSamples, uint16_t(first + rows * step));
    RunOnPlanes(blend, blend.routine, planes, rows, kSamples, 0);
    for (int32_t r = 0; r < rows; ++r) {
      const int32_t b = first + r * step;
      const uint16_t* actual = planes[1].Row<uint16_t>(r);
      for (int32_t a = 0; a < kSamples; a += 8) {
        const __m256i q = RuleQuotients(_mm256_load_si256(reinterpret_cast<const __m256i*>(dividends + a)),
                                        _mm256_set1_epi32(b));
        const __m256i expected = _mm256_blendv_epi8(q, _mm256_sub_epi32(full, q), burn);
        const __m256i got = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(actual + a)));
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(got, expected)) != -1 && ++wrong <= 5)
          ADD_FAILURE() << mode.name << ": b " << b << ", a from " << a;
      }
    }
  }
  _mm256_zeroupper();
  EXPECT_EQ(wrong, 0) << mode.name;
}

INSTANTIATE_TEST_SUITE_P(Blend, DivisionExhaustive, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<DivisionMode>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fennick::test
