#include <smmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "filter/filter_routines.h"
#include "frame/host_suites.h"
#include "memory/memory_slots.h"

namespace fennick {
namespace {

constexpr int kBins = 256;

// num / den + 0.5 truncated toward zero, clamped to 0..255; 0 when den is 0.
uint8_t RoundedQuotient(double numerator, double denominator) {
  if (denominator == 0) return 0;
  const double value = numerator / denominator + 0.5;
  if (!(value > 0)) return 0;
  return value >= 256 ? 255 : uint8_t(int32_t(value));
}

// Weights as the routine reads them: reversed[255 - c + i] = Wt[c - i], so the
// weights of consecutive bins i lie at consecutive addresses.
template <class Weight>
struct ReversedWeights {
  alignas(16) Weight w[2 * kBins];
  explicit ReversedWeights(const float* weights) {
    for (int m = 0; m < 2 * kBins - 1; ++m) w[m] = weights[kBins - 1 - m];
    w[2 * kBins - 1] = 0;
  }
  const Weight* ForCentre(int c) const { return w + (kBins - 1 - c); }
};

// Rounded quotients of two outputs in the lanes of num and den, as RoundedQuotient.
__m128i RoundedQuotients(__m128d numerator, __m128d denominator) {
  const __m128d value = _mm_add_pd(_mm_div_pd(numerator, denominator), _mm_set1_pd(0.5));
  // max(value, 0) gives 0 for a NaN value; every value of 255 or more gives 255.
  const __m128d clamped = _mm_min_pd(_mm_max_pd(value, _mm_setzero_pd()), _mm_set1_pd(255));
  const __m128d nonZero = _mm_cmpneq_pd(denominator, _mm_setzero_pd());
  return _mm_cvttpd_epi32(_mm_and_pd(clamped, nonZero));
}

// R = 1 with a wide range: the nine samples summed directly in double
// precision, row by row, four outputs at a time in two pairs of lanes; the
// last columns singly.
void DirectRow(const uint8_t* centre, uint8_t* out, int32_t columns, int32_t stride,
               const ReversedWeights<double>& weights) {
  int32_t x = 0;
  for (; x + 4 <= columns; x += 4) {
    const uint8_t* p = centre + x;
    const double* weightOf[4] = {weights.ForCentre(p[0]), weights.ForCentre(p[1]), weights.ForCentre(p[2]),
                                 weights.ForCentre(p[3])};
    __m128d den01 = _mm_setzero_pd(), den23 = _mm_setzero_pd(), num01 = _mm_setzero_pd(), num23 = _mm_setzero_pd();
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const uint8_t* v = p + int64_t(dy) * stride + dx;
        const __m128d w01 = _mm_loadh_pd(_mm_load_sd(weightOf[0] + v[0]), weightOf[1] + v[1]);
        const __m128d w23 = _mm_loadh_pd(_mm_load_sd(weightOf[2] + v[2]), weightOf[3] + v[3]);
        int32_t four;
        std::memcpy(&four, v, 4);
        const __m128i values = _mm_cvtepu8_epi32(_mm_cvtsi32_si128(four));
        den01 = _mm_add_pd(den01, w01);
        den23 = _mm_add_pd(den23, w23);
        num01 = _mm_add_pd(num01, _mm_mul_pd(w01, _mm_cvtepi32_pd(values)));
        num23 = _mm_add_pd(num23, _mm_mul_pd(w23, _mm_cvtepi32_pd(_mm_srli_si128(values, 8))));
      }
    const __m128i quotients = _mm_unpacklo_epi64(RoundedQuotients(num01, den01), RoundedQuotients(num23, den23));
    const int32_t packed = _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(quotients, quotients), quotients));
    std::memcpy(out + x, &packed, 4);
  }
  for (; x < columns; ++x) {
    const uint8_t* p = centre + x;
    const double* weightOf = weights.ForCentre(p[0]);
    double den = 0, num = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int v = p[int64_t(dy) * stride + dx];
        den += weightOf[v];
        num += v * weightOf[v];
      }
    out[x] = RoundedQuotient(num, den);
  }
}

// The weighted bins lo .. hi of the histogram: four bins per step in single
// precision (two interleaved sums, so the additions overlap), the remaining
// bins in double precision.
uint8_t WeightedHistogramMean(const float* histogram, const float* weightOf, int lo, int hi) {
  __m128 evenDen = _mm_setzero_ps(), evenNum = _mm_setzero_ps(), oddDen = _mm_setzero_ps(), oddNum = _mm_setzero_ps();
  const __m128 laneOffsets = _mm_setr_ps(0, 1, 2, 3);
  // The sums of the even and odd steps stay in registers.
  auto accumulate = [&](int i, __m128& den4, __m128& num4) {
    const __m128 weighted = _mm_mul_ps(_mm_loadu_ps(histogram + i), _mm_loadu_ps(weightOf + i));
    den4 = _mm_add_ps(den4, weighted);
    num4 = _mm_add_ps(num4, _mm_mul_ps(weighted, _mm_add_ps(_mm_set1_ps(float(i)), laneOffsets)));
  };
  int i = lo;
  for (; i + 7 <= hi; i += 8) {
    accumulate(i, evenDen, evenNum);
    accumulate(i + 4, oddDen, oddNum);
  }
  if (i + 3 <= hi) accumulate(i, evenDen, evenNum), i += 4;
  alignas(16) float den[4], num[4];
  _mm_store_ps(den, _mm_add_ps(evenDen, oddDen));
  _mm_store_ps(num, _mm_add_ps(evenNum, oddNum));
  double denominator = (double(den[0]) + den[2]) + (double(den[1]) + den[3]);
  double numerator = (double(num[0]) + num[2]) + (double(num[1]) + num[3]);
  for (; i <= hi; ++i) {
    const double weighted = double(histogram[i]) * weightOf[i];
    denominator += weighted;
    numerator += weighted * i;
  }
  return RoundedQuotient(numerator, denominator);
}

void HistogramRow(const uint8_t* centre, uint8_t* out, int32_t columns, int32_t stride, int32_t radius,
                  int32_t limit, const ReversedWeights<float>& weights) {
  alignas(16) float histogram[kBins] = {};
  const int64_t top = -int64_t(radius) * stride;
  for (int32_t dy = -radius; dy <= radius; ++dy) {
    const uint8_t* row = centre + int64_t(dy) * stride;
    for (int32_t dx = -radius; dx <= radius; ++dx) histogram[row[dx]] += 1;
  }
  for (int32_t x = 0;; ++x) {
    const int c = centre[x];
    out[x] = WeightedHistogramMean(histogram, weights.ForCentre(c), std::max(c - limit, 0), std::min(c + limit, 255));
    if (x + 1 == columns) break;
    // Slide one column to the right.
    const uint8_t* entering = centre + top + x + radius + 1;
    const uint8_t* leaving = centre + top + x - radius;
    for (int32_t k = 0; k <= 2 * radius; ++k) {
      histogram[entering[int64_t(k) * stride]] += 1;
      histogram[leaving[int64_t(k) * stride]] -= 1;
    }
  }
}

}  // namespace

namespace sse41 {

void RangeWeightedMean8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                        int32_t sourceStride, int32_t destinationStride, const RangeWeightParameters* parameters) {
  const int32_t radius = parameters->radius;
  if (radius == 0) {
    CallLive(kCopyRect, source, destination, ReduceToInt16(rows), ReduceToInt16(columns), sourceStride,
             destinationStride);
    return;
  }
  if (radius < 0 || rows <= 0 || columns <= 0) return;
  const float* weights = parameters->weights;
  const int32_t range = parameters->range;
  if (radius == 1 && range >= 25) {
    const ReversedWeights<double> reversed(weights);
    for (int32_t y = 0; y < rows; ++y)
      DirectRow(source + int64_t(y) * sourceStride, destination + int64_t(y) * destinationStride, columns,
                sourceStride, reversed);
    return;
  }
  // T = floor(2.5 t + 0.99999); beyond 255 every difference counts, below 0 none.
  const double limit = std::floor(2.5 * range + 0.99999);
  const int32_t clampedLimit = int32_t(std::clamp(limit, -1.0, 256.0));
  const ReversedWeights<float> reversed(weights);
  for (int32_t y = 0; y < rows; ++y)
    HistogramRow(source + int64_t(y) * sourceStride, destination + int64_t(y) * destinationStride, columns,
                 sourceStride, radius, clampedLimit, reversed);
}

}  // namespace sse41

}  // namespace fennick
