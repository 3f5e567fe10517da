#include <smmintrin.h>

#include <algorithm>
#include <cmath>

#include "filter/range_weighted_mean.h"
#include "frame/host_suites.h"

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
struct ReversedWeights {
  alignas(16) float w[2 * kBins];
  explicit ReversedWeights(const float* weights) {
    for (int m = 0; m < 2 * kBins - 1; ++m) w[m] = weights[kBins - 1 - m];
    w[2 * kBins - 1] = 0;
  }
  const float* ForCentre(int c) const { return w + (kBins - 1 - c); }
};

// R = 1 with a wide range: the nine samples summed directly in double precision.
void DirectRow(const uint8_t* centre, uint8_t* out, int32_t columns, int32_t stride, const float* weights) {
  for (int32_t x = 0; x < columns; ++x) {
    const uint8_t* p = centre + x;
    const int c = p[0];
    double den = 0, num = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int v = p[int64_t(dy) * stride + dx];
        const double w = weights[c - v];
        den += w;
        num += v * w;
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
                  int32_t limit, const ReversedWeights& weights) {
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

void RangeWeightedMean8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                        int32_t sourceStride, int32_t destinationStride, const RangeWeightParameters* parameters) {
  const int32_t radius = parameters->radius;
  if (radius == 0) {
    CallLive(kRectCopy, source, destination, ReduceToInt16(rows), ReduceToInt16(columns), sourceStride,
             destinationStride);
    return;
  }
  if (radius < 0 || rows <= 0 || columns <= 0) return;
  const float* weights = parameters->weights;
  const int32_t range = parameters->range;
  if (radius == 1 && range >= 25) {
    for (int32_t y = 0; y < rows; ++y)
      DirectRow(source + int64_t(y) * sourceStride, destination + int64_t(y) * destinationStride, columns,
                sourceStride, weights);
    return;
  }
  // T = floor(2.5 t + 0.99999); beyond 255 every difference counts, below 0 none.
  const double limit = std::floor(2.5 * range + 0.99999);
  const int32_t clampedLimit = int32_t(std::clamp(limit, -1.0, 256.0));
  const ReversedWeights reversed(weights);
  for (int32_t y = 0; y < rows; ++y)
    HistogramRow(source + int64_t(y) * sourceStride, destination + int64_t(y) * destinationStride, columns,
                 sourceStride, radius, clampedLimit, reversed);
}

}  // namespace fennick
