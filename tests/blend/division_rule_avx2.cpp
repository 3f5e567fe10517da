// The single-precision rule of the 16-bit division modes in 256-bit lanes,
// for the exhaustive test (division_exhaustive_test.cpp). Compiled for AVX2,
// so this unit holds nothing that runs at load and uses no library template
// that another unit could share: the test's own unit registers and drives it.
#include "division_rule.h"

#include <immintrin.h>

namespace fennick::test {
namespace {

// The rule for eight x (32-bit lanes) and one y, under the caller's rounding toward zero.
__m256i RuleQuotients(__m256i x, __m256i y) {
  const __m256 quotient =
      _mm256_div_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(x), _mm256_set1_ps(32768.0f)), _mm256_cvtepi32_ps(y));
  const __m256i rounded = _mm256_cvttps_epi32(_mm256_add_ps(quotient, _mm256_set1_ps(0.5f)));
  return _mm256_blendv_epi8(_mm256_set1_epi32(32768), rounded, _mm256_cmpgt_epi32(y, x));
}

}  // namespace

int32_t FirstRuleMismatch(const uint16_t* actual, const int32_t* dividends, int32_t count, int32_t divisor,
                          bool burn) {
  const __m256i full = _mm256_set1_epi32(32768), burnMask = burn ? _mm256_set1_epi32(-1) : _mm256_setzero_si256();
  int32_t first = -1;
  for (int32_t a = 0; a < count && first < 0; a += 8) {
    const __m256i q = RuleQuotients(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(dividends + a)),
                                    _mm256_set1_epi32(divisor));
    const __m256i expected = _mm256_blendv_epi8(q, _mm256_sub_epi32(full, q), burnMask);
    const __m256i got = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(actual + a)));
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(got, expected)) != -1) first = a;
  }
  _mm256_zeroupper();
  return first;
}

}  // namespace fennick::test
