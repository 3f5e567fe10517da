// The range-weighted mean, written once over the vector width: the SSE4.1
// unit instantiates it with 128-bit lanes, the AVX2 unit with 256-bit ones.
// Each unit supplies the lanes of the direct method (how the weights and
// samples of N outputs are fetched and the N quotients stored); the sums, the
// histogram scan and the choice of method live here. Include after the
// vocabulary of the unit's width.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "filter/filter_routines.h"
#include "frame/host_suites.h"
#include "memory/memory_slots.h"

// __m128 and __m256 carry a may_alias attribute that is dropped where they
// are template arguments; the vector types are distinct all the same.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"

namespace fennick {
namespace {

using namespace simd;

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

// quotient + 0.5 truncated toward zero where nonZero is set, 0 elsewhere, as
// 32-bit integers in the low lanes: values below 0 give 0, values from top
// on give top.
template <class D>
__m128i RoundedWhere(D quotient, D nonZero, double top) {
  const D value = AddPd(quotient, Set1Pd<D>(0.5));
  // max(value, 0) gives 0 for a NaN value.
  const D clamped = MinPd(MaxPd(value, ZeroPd<D>()), Set1Pd<D>(top));
  return TruncateToInt32(AndPd(clamped, nonZero));
}

// Rounded quotients of the outputs in the lanes of num and den, as
// RoundedQuotient, as 32-bit integers in the low lanes.
template <class D>
__m128i RoundedQuotients(D numerator, D denominator) {
  return RoundedWhere(DivPd(numerator, denominator), NotEqualPd(denominator, ZeroPd<D>()), 255);
}

// The same raising the flags RoundedQuotient raises: lanes whose den is 0
// divide 0 by 1, and values from 255 to 256 are truncated (values from 256 on
// give 256, which narrowing with saturation takes to 255).
template <class D>
__m128i RoundedQuotientsAsSingly(D numerator, D denominator) {
  const D nonZero = NotEqualPd(denominator, ZeroPd<D>());
  const D divisor = OrPd(AndPd(denominator, nonZero), AndNotPd(nonZero, Set1Pd<D>(1)));
  return RoundedWhere(DivPd(AndPd(numerator, nonZero), divisor), nonZero, 256);
}

// The weight tables of N consecutive outputs, by their centres, and the
// weights of the samples at v[k] and v[k + 1] for outputs k and k + 1.
template <int N>
struct CentreWeights {
  const double* weightOf[N];
  CentreWeights(const ReversedWeights<double>& weights, const uint8_t* p) {
    for (int k = 0; k < N; ++k) weightOf[k] = weights.ForCentre(p[k]);
  }
  __m128d TwoWeights(const uint8_t* v, int k) const {
    return _mm_loadh_pd(_mm_load_sd(weightOf[k] + v[k]), weightOf[k + 1] + v[k + 1]);
  }
};

// Two vectors of double lanes: the outputs' first and second halves.
template <class D>
struct DoublePair {
  D first, second;
};

// R = 1 with a wide range: the nine samples summed directly in double
// precision, row by row, Lanes::kOutputs outputs at a time in two vectors of
// double lanes; the last columns singly. Lanes(weights, p) holds what the
// outputs from p on share; its Weights(v) gives the weights of the
// neighbours at v (the first output's, dx to its side) in two vectors,
// Values(v, dx, d) their samples, from the bytes around v or from d, the same
// samples converted to doubles, and Store(out, q0, q1) the outputs from the
// two vectors' quotients. converted[dy + 1] holds row dy as doubles from column -1 on
// where the lanes read them (Lanes::kConvertedRows).
template <class Lanes>
void DirectRow(const uint8_t* centre, uint8_t* out, int32_t columns, int32_t stride,
               const ReversedWeights<double>& weights, const double* const (&converted)[3]) {
  using D = typename Lanes::Double;
  int32_t x = 0;
  for (; x + Lanes::kOutputs <= columns; x += Lanes::kOutputs) {
    const uint8_t* p = centre + x;
    const Lanes lanes(weights, p);
    D den0 = ZeroPd<D>(), den1 = ZeroPd<D>(), num0 = ZeroPd<D>(), num1 = ZeroPd<D>();
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const uint8_t* v = p + int64_t(dy) * stride + dx;
        const auto [w0, w1] = lanes.Weights(v);
        const auto [v0, v1] = Lanes::Values(v, dx, converted[dy + 1] + (x + dx + 1));
        den0 = AddPd(den0, w0);
        den1 = AddPd(den1, w1);
        num0 = AddPd(num0, MulPd(w0, v0));
        num1 = AddPd(num1, MulPd(w1, v1));
      }
    Lanes::Store(out + x, RoundedQuotients(num0, den0), RoundedQuotients(num1, den1));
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

// The direct method over a stripe of columns, row by row. Where the lanes
// read the samples as doubles, every source row is converted once, into a
// ring of three rows (each starting on a cache line), for the three output
// rows whose windows cover it; otherwise the lanes convert them at each use.
constexpr int32_t kDirectStripe = 256;

template <class Lanes>
void DirectStripe(const uint8_t* centre, uint8_t* out, int32_t rows, int32_t columns, int32_t stride,
                  int32_t outStride, const ReversedWeights<double>& weights) {
  alignas(64) double ring[3][kDirectStripe + 8];
  auto convert = [&](int32_t y) {
    if constexpr (Lanes::kConvertedRows) {
      const uint8_t* row = centre + int64_t(y) * stride - 1;
      double* converted = ring[(y + 3) % 3];
      for (int32_t j = 0; j < columns + 2; ++j) converted[j] = row[j];
    }
  };
  convert(-1);
  convert(0);
  for (int32_t y = 0; y < rows; ++y) {
    convert(y + 1);
    const double* const converted[3] = {ring[(y + 2) % 3], ring[y % 3], ring[(y + 1) % 3]};
    DirectRow<Lanes>(centre + int64_t(y) * stride, out + int64_t(y) * outStride, columns, stride, weights, converted);
  }
}

// The sums of the even and odd four-bin steps as two 128-bit vectors: the two
// 128-bit accumulators, or the halves of the one 256-bit accumulator.
struct EvenOdd {
  __m128 even, odd;
};
static inline EvenOdd EvenAndOddSteps(const __m128 (&sums)[2]) { return {sums[0], sums[1]}; }
template <class F>
requires(sizeof(F) == 32) static inline EvenOdd EvenAndOddSteps(const F (&sums)[1]) {
  return {_mm256_castps256_ps128(sums[0]), _mm256_extractf128_ps(sums[0], 1)};
}

// kLanes consecutive bytes as floats.
template <class F>
F BytesPs(const uint8_t* bytes) {
  if constexpr (sizeof(F) == 32) {
    return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes))));
  } else {
    int32_t four;
    std::memcpy(&four, bytes, 4);
    return _mm_cvtepi32_ps(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(four)));
  }
}

// The weighted bins lo .. hi of the histogram: four bins per step in single
// precision (the even and odd steps summed apart, so the additions overlap;
// with 256-bit lanes both steps of a pair are one vector whose halves are
// those sums), the remaining bins in double precision.
// Counts of bins from *counts on as floats: a float histogram as it is, a
// 16-bit or 8-bit one converted.
template <class F>
F CountsPs(const float* counts) {
  return LoadUnalignedPs<F>(counts);
}
template <class F>
F CountsPs(const uint16_t* counts) {
  if constexpr (sizeof(F) == 32)
    return _mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(counts))));
  else
    return _mm_cvtepi32_ps(_mm_cvtepu16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(counts))));
}

template <class F>
F CountsPs(const uint8_t* counts) {
  return BytesPs<F>(counts);
}

template <class F, class Count>
uint8_t WeightedHistogramMean(const Count* histogram, const float* weightOf, int lo, int hi) {
  constexpr int kLanes = int(sizeof(F) / sizeof(float));
  constexpr int kVectors = 8 / kLanes;  // vectors per pair of four-bin steps
  F den8[kVectors] = {}, num8[kVectors] = {};
  const F laneOffsets = LaneIndicesPs<F>();
  auto accumulate = [](auto histogramBins, auto weights, float first, auto offsets, auto& den, auto& num) {
    const auto weighted = MulPs(histogramBins, weights);
    den = AddPs(den, weighted);
    num = AddPs(num, MulPs(weighted, AddPs(Set1Ps<decltype(offsets)>(first), offsets)));
  };
  int i = lo;
  for (; i + 7 <= hi; i += 8)
    for (int k = 0; k < kVectors; ++k)
      accumulate(CountsPs<F>(histogram + i + kLanes * k), LoadUnalignedPs<F>(weightOf + i + kLanes * k),
                 float(i + kLanes * k), laneOffsets, den8[k], num8[k]);
  auto [evenDen, oddDen] = EvenAndOddSteps(den8);
  auto [evenNum, oddNum] = EvenAndOddSteps(num8);
  if (i + 3 <= hi) {
    accumulate(CountsPs<__m128>(histogram + i), _mm_loadu_ps(weightOf + i), float(i), LaneIndicesPs<__m128>(), evenDen,
               evenNum);
    i += 4;
  }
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

// kRows output rows side by side, each with its histogram, output by output:
// the scans of one row overlap another's wait for its updated counts.
template <class F, int kRows>
void HistogramRows(const uint8_t* centre, uint8_t* out, int32_t columns, int32_t stride, int32_t outStride,
                   int32_t radius, int32_t limit, const ReversedWeights<float>& weights) {
  alignas(16) float histogram[kRows][kBins] = {};
  for (int r = 0; r < kRows; ++r)
    for (int32_t dy = -radius; dy <= radius; ++dy) {
      const uint8_t* row = centre + int64_t(r + dy) * stride;
      for (int32_t dx = -radius; dx <= radius; ++dx) histogram[r][row[dx]] += 1;
    }
  for (int32_t x = 0;; ++x) {
    for (int r = 0; r < kRows; ++r) {
      const int c = centre[int64_t(r) * stride + x];
      out[int64_t(r) * outStride + x] = WeightedHistogramMean<F>(histogram[r], weights.ForCentre(c),
                                                                 std::max(c - limit, 0), std::min(c + limit, 255));
    }
    if (x + 1 == columns) break;
    // Slide one column to the right.
    for (int r = 0; r < kRows; ++r) {
      const uint8_t* entering = centre + int64_t(r - radius) * stride + x + radius + 1;
      const uint8_t* leaving = centre + int64_t(r - radius) * stride + x - radius;
      for (int32_t k = 0; k <= 2 * radius; ++k) {
        histogram[r][entering[int64_t(k) * stride]] += 1;
        histogram[r][leaving[int64_t(k) * stride]] -= 1;
      }
    }
  }
}

// Wider windows from a histogram of every column (its 2R + 1 samples, in
// bytes) over a stripe of columns, so that a slide costs one histogram
// added and one subtracted whatever the radius: the column histograms move
// down a row by two counts each, and the 16-bit window counts of a row start
// as the sum of its first 2R + 1 columns.
// They pay from R = 9 with 256-bit lanes and from R = 13 with 128-bit ones
// (where a slide takes twice the steps); 96 column histograms on the stack
// leave stripes at least 16 columns wide up to R = 40.
constexpr int32_t kColumnHistograms = 96, kColumnRadiusTo = 40;
template <class F>
constexpr int32_t kColumnRadiusFrom = sizeof(F) == 32 ? 9 : 13;

// window += adding - removing, 16-bit counts from 8-bit ones.
template <class F>
void AddColumnCounts(uint16_t* window, const uint8_t* adding, const uint8_t* removing) {
  for (int i = 0; i < kBins; i += int(sizeof(F) / 2)) {
    if constexpr (sizeof(F) == 32) {
      const __m256i a = _mm256_cvtepu8_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(adding + i)));
      const __m256i b = _mm256_cvtepu8_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(removing + i)));
      auto* w = reinterpret_cast<__m256i*>(window + i);
      _mm256_store_si256(w, _mm256_sub_epi16(_mm256_add_epi16(_mm256_load_si256(w), a), b));
    } else {
      const __m128i a = _mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(adding + i)));
      const __m128i b = _mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(removing + i)));
      auto* w = reinterpret_cast<__m128i*>(window + i);
      _mm_store_si128(w, _mm_sub_epi16(_mm_add_epi16(_mm_load_si128(w), a), b));
    }
  }
}

template <class F>
void ColumnHistogramStripe(const uint8_t* centre, uint8_t* out, int32_t rows, int32_t columns, int32_t stride,
                           int32_t outStride, int32_t radius, int32_t limit, const ReversedWeights<float>& weights) {
  alignas(32) uint8_t column[kColumnHistograms][kBins];
  alignas(32) uint16_t window[kBins];
  alignas(32) static constexpr uint8_t kNone[kBins] = {};
  const int32_t span = columns + 2 * radius;
  std::memset(column, 0, size_t(span) * kBins);
  const uint8_t* left = centre - radius;
  for (int32_t dy = -radius; dy <= radius; ++dy) {
    const uint8_t* row = left + int64_t(dy) * stride;
    for (int32_t j = 0; j < span; ++j) ++column[j][row[j]];
  }
  for (int32_t y = 0; y < rows; ++y) {
    if (y > 0) {
      const uint8_t* leaving = left + int64_t(y - 1 - radius) * stride;
      const uint8_t* entering = left + int64_t(y + radius) * stride;
      for (int32_t j = 0; j < span; ++j) --column[j][leaving[j]], ++column[j][entering[j]];
    }
    std::memset(window, 0, sizeof window);
    for (int32_t j = 0; j <= 2 * radius; ++j) AddColumnCounts<F>(window, column[j], kNone);
    const uint8_t* rowCentre = centre + int64_t(y) * stride;
    uint8_t* rowOut = out + int64_t(y) * outStride;
    for (int32_t x = 0;; ++x) {
      const int c = rowCentre[x];
      rowOut[x] =
          WeightedHistogramMean<F>(window, weights.ForCentre(c), std::max(c - limit, 0), std::min(c + limit, 255));
      if (x + 1 == columns) break;
      AddColumnCounts<F>(window, column[x + 2 * radius + 1], column[x]);
    }
  }
}

// The integer and double vectors of the width of F.
template <class F>
using IntegerLanes = std::conditional_t<sizeof(F) == 32, __m256i, __m128i>;
template <class F>
using DoubleLanes = std::conditional_t<sizeof(F) == 32, __m256d, __m128d>;

// The compares pay over the histogram up to T = kCompareLimitTo[R - 1] (R = 1, 2).
template <class F>
constexpr int32_t kCompareLimitTo[2] = {sizeof(F) == 32 ? 33 : 26, sizeof(F) == 32 ? 24 : 13};

// Whether Wt[-T .. T] are all zero or normal (read from their bits, which
// raises no flag).
bool ZeroOrNormalWeights(const float* weights, int32_t limit) {
  for (int32_t d = -limit; d <= limit; ++d) {
    uint32_t bits;
    std::memcpy(&bits, weights + d, 4);
    const uint32_t exponent = (bits >> 23) & 0xFF;
    if ((exponent == 0 && (bits << 1) != 0) || exponent == 0xFF) return false;
  }
  return true;
}

// sizeof(D) / 8 consecutive bytes as doubles.
template <class D>
D BytesPd(const uint8_t* bytes) {
  if constexpr (sizeof(D) == 32) {
    int32_t four;
    std::memcpy(&four, bytes, 4);
    return _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(four)));
  } else {
    uint16_t two;
    std::memcpy(&two, bytes, 2);
    return _mm_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(two)));
  }
}

// The float lanes of x as doubles: its first and second halves.
template <class F>
DoublePair<DoubleLanes<F>> DoubleHalves(F x) {
  if constexpr (sizeof(F) == 32)
    return {_mm256_cvtps_pd(_mm256_castps256_ps128(x)), _mm256_cvtps_pd(_mm256_extractf128_ps(x, 1))};
  else
    return {_mm_cvtps_pd(x), _mm_cvtps_pd(_mm_movehl_ps(x, x))};
}

// Narrow ranges without a histogram, kOutputs outputs of a row at a time:
// the counts of the bins c - T .. c + T come from byte compares of the
// window's samples with the centres (v - c == d for each d). For centres
// T .. 255 - T every bin has the same place in WeightedHistogramMean's scan
// at every output (the same float lane and step, or the same place among the
// double tail), so the scan's products and sums are taken across outputs in
// vector lanes in its order. The lanes of the other centres count nothing
// (a count of zero adds a zero product, which raises no flag while the
// weights of the differences -T .. T are zero or normal), and those centres
// get the scan itself over a histogram of their window. The last outputs of
// a row are a step ending at the row's end, over outputs already stored.
template <class F, int kRadius>
void CompareRows(const uint8_t* centre, uint8_t* out, int32_t rows, int32_t columns, int32_t stride,
                 int32_t outStride, int32_t limit, const ReversedWeights<float>& weights) {
  using V = IntegerLanes<F>;
  using D = DoubleLanes<F>;
  constexpr int kOutputs = int(sizeof(V)), kLanes = int(sizeof(F) / sizeof(float));
  constexpr int kSamples = (2 * kRadius + 1) * (2 * kRadius + 1);
  // Bins are counted four at a time.
  constexpr int kMostBins = (2 * kCompareLimitTo<F>[kRadius - 1] + 1 + 3) / 4 * 4;
  const int bins = 2 * limit + 1, fullSteps = bins / 8, fourStep = bins % 8 >= 4;
  const int tailFrom = 8 * fullSteps + 4 * fourStep;
  // By bin from c - T: the weight (the same at every centre) and the difference from c.
  const float* weightOf = weights.w + (kBins - 1 - limit);
  F binWeights[kMostBins], binOffsets[kMostBins];
  for (int k = 0; k < bins; ++k) binWeights[k] = Set1Ps<F>(weightOf[k]), binOffsets[k] = Set1Ps<F>(float(k - limit));
  // The same in double precision for the bins of the double tail (at most three).
  D tailWeights[3], tailOffsets[3];
  for (int k = tailFrom; k < bins; ++k)
    tailWeights[k - tailFrom] = Set1Pd<D>(weightOf[k]), tailOffsets[k - tailFrom] = Set1Pd<D>(k - limit);
  alignas(32) uint8_t differences[kSamples][kOutputs];
  // By bin: the counts, those of the other centres zero.
  alignas(32) uint8_t interiorCounts[kMostBins][kOutputs];
  alignas(32) int32_t quotients[kOutputs];
  // The other centres' windows, one at a time, cleared after each.
  alignas(32) uint8_t histogram[kBins] = {};
  for (int32_t y = 0; y < rows; ++y)
    for (int32_t x = 0;; x = std::min(x + kOutputs, columns - kOutputs)) {
      const uint8_t* p = centre + int64_t(y) * stride + x;
      const V c = LoadUnaligned<V>(p);
      const V interior = EqualEpi8(MinEpu8(MaxEpu8(c, Set1Epi8<V>(int8_t(limit))), Set1Epi8<V>(int8_t(255 - limit))), c);
      int sample = 0;
      for (int dy = -kRadius; dy <= kRadius; ++dy)
        for (int dx = -kRadius; dx <= kRadius; ++dx)
          Store(differences[sample++], SubEpi8(LoadUnaligned<V>(p + int64_t(dy) * stride + dx), c));
      // kBlock bins from k at a time.
      const auto count = [&]<int kBlock>(int k) {
        V d[kBlock], n[kBlock];
        for (int b = 0; b < kBlock; ++b) d[b] = Set1Epi8<V>(int8_t(k + b - limit)), n[b] = Zero<V>();
#pragma GCC unroll 49
        for (int sample = 0; sample < kSamples; ++sample) {
          const V e = Load<V>(differences[sample]);
          for (int b = 0; b < kBlock; ++b) n[b] = SubEpi8(n[b], EqualEpi8(e, d[b]));
        }
        for (int b = 0; b < kBlock; ++b) Store(interiorCounts[k + b], And(n[b], interior));
      };
      int k = 0;
      for (; k + 4 <= bins; k += 4) count.template operator()<4>(k);
      // 2T + 1 leaves one bin or three.
      if (k + 1 == bins) count.template operator()<1>(k);
      if (k + 3 == bins) count.template operator()<3>(k);
      for (int g = 0; g < kOutputs; g += kLanes) {
        const F centres = BytesPs<F>(p + g);
        // A lane's first product is its sum: 0 + x is x (a product is never
        // subnormal, so no flag is lost) but for the sign of a zero, which no
        // output shows; likewise the odd lanes, zero without full steps, are
        // then not added.
        const auto accumulate = [&](int bin, F& den, F& num, bool first) {
          const F weighted = MulPs(BytesPs<F>(interiorCounts[bin] + g), binWeights[bin]);
          const F weightedValue = MulPs(weighted, AddPs(centres, binOffsets[bin]));
          den = first ? weighted : AddPs(den, weighted);
          num = first ? weightedValue : AddPs(num, weightedValue);
        };
        // Lanes j and j + 4 of the scan, then their sum.
        F den4[4], num4[4];
        for (int j = 0; j < 4; ++j) {
          F evenDen = Set1Ps<F>(0), evenNum = evenDen, oddDen = evenDen, oddNum = evenDen;
          for (int step = 0; step < fullSteps; ++step) {
            accumulate(8 * step + j, evenDen, evenNum, step == 0);
            accumulate(8 * step + 4 + j, oddDen, oddNum, step == 0);
          }
          if (fourStep) accumulate(8 * fullSteps + j, evenDen, evenNum, fullSteps == 0);
          den4[j] = fullSteps > 0 ? AddPs(evenDen, oddDen) : evenDen;
          num4[j] = fullSteps > 0 ? AddPs(evenNum, oddNum) : evenNum;
        }
        const auto pairSum = [](const F (&lanes)[4]) {
          const auto [d0, d0High] = DoubleHalves(lanes[0]);
          const auto [d1, d1High] = DoubleHalves(lanes[1]);
          const auto [d2, d2High] = DoubleHalves(lanes[2]);
          const auto [d3, d3High] = DoubleHalves(lanes[3]);
          return DoublePair<D>{AddPd(AddPd(d0, d2), AddPd(d1, d3)),
                               AddPd(AddPd(d0High, d2High), AddPd(d1High, d3High))};
        };
        auto [den, denHigh] = pairSum(den4);
        auto [num, numHigh] = pairSum(num4);
        const auto [centresLow, centresHigh] = DoubleHalves(centres);
        for (int bin = tailFrom; bin < bins; ++bin) {
          const D w = tailWeights[bin - tailFrom], offset = tailOffsets[bin - tailFrom];
          const D weighted = MulPd(BytesPd<D>(interiorCounts[bin] + g), w);
          const D weightedHigh = MulPd(BytesPd<D>(interiorCounts[bin] + g + kLanes / 2), w);
          den = AddPd(den, weighted);
          num = AddPd(num, MulPd(weighted, AddPd(centresLow, offset)));
          denHigh = AddPd(denHigh, weightedHigh);
          numHigh = AddPd(numHigh, MulPd(weightedHigh, AddPd(centresHigh, offset)));
        }
        const __m128i q = RoundedQuotientsAsSingly(num, den), qHigh = RoundedQuotientsAsSingly(numHigh, denHigh);
        if constexpr (sizeof(D) == 32) {
          _mm_store_si128(reinterpret_cast<__m128i*>(quotients + g), q);
          _mm_store_si128(reinterpret_cast<__m128i*>(quotients + g + 4), qHigh);
        } else {
          _mm_store_si128(reinterpret_cast<__m128i*>(quotients + g), _mm_unpacklo_epi64(q, qHigh));
        }
      }
      alignas(32) uint8_t result[kOutputs];
      const V* q = reinterpret_cast<const V*>(quotients);
      Store(result, RowOrderNarrowedTwice(
                        SaturatingNarrowEpi16(SaturatingNarrowEpi32(q[0], q[1]), SaturatingNarrowEpi32(q[2], q[3]))));
      for (uint32_t edges = ~TopBitsEpi8(interior) & uint32_t((uint64_t(1) << kOutputs) - 1); edges != 0;
           edges &= edges - 1) {
        const int j = std::countr_zero(edges), cj = p[j];
        for (int dy = -kRadius; dy <= kRadius; ++dy)
          for (int dx = -kRadius; dx <= kRadius; ++dx) ++histogram[p[int64_t(dy) * stride + j + dx]];
        result[j] = WeightedHistogramMean<F>(histogram, weights.ForCentre(cj), std::max(cj - limit, 0),
                                             std::min(cj + limit, 255));
        for (int dy = -kRadius; dy <= kRadius; ++dy)
          for (int dx = -kRadius; dx <= kRadius; ++dx) histogram[p[int64_t(dy) * stride + j + dx]] = 0;
      }
      std::memcpy(out + int64_t(y) * outStride + x, result, kOutputs);
      if (x == columns - kOutputs) break;
    }
}

// The routine of the slot: the copy for radius 0, the direct method for R = 1
// with a wide range, the histogram method otherwise.
template <class Lanes, class F>
void RangeWeightedMeanRows(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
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
    for (int32_t x = 0; x < columns; x += kDirectStripe)
      DirectStripe<Lanes>(source + x, destination + x, rows, std::min(kDirectStripe, columns - x), sourceStride,
                          destinationStride, reversed);
    return;
  }
  // T = floor(2.5 t + 0.99999); beyond 255 every difference counts, below 0 none.
  const double limit = std::floor(2.5 * range + 0.99999);
  const int32_t clampedLimit = int32_t(std::clamp(limit, -1.0, 256.0));
  const ReversedWeights<float> reversed(weights);
  if (radius <= 2 && clampedLimit >= 0 && clampedLimit <= kCompareLimitTo<F>[radius - 1] &&
      columns >= int32_t(sizeof(F)) && ZeroOrNormalWeights(weights, clampedLimit)) {
    (radius == 1 ? CompareRows<F, 1> : CompareRows<F, 2>)(source, destination, rows, columns, sourceStride,
                                                          destinationStride, clampedLimit, reversed);
    return;
  }
  if (radius >= kColumnRadiusFrom<F> && radius <= kColumnRadiusTo) {
    const int32_t stripe = kColumnHistograms - 2 * radius;
    for (int32_t x = 0; x < columns; x += stripe)
      ColumnHistogramStripe<F>(source + x, destination + x, rows, std::min(stripe, columns - x), sourceStride,
                               destinationStride, radius, clampedLimit, reversed);
    return;
  }
  // Four rows at a time, the last rows singly.
  int32_t y = 0;
  for (; y + 4 <= rows; y += 4)
    HistogramRows<F, 4>(source + int64_t(y) * sourceStride, destination + int64_t(y) * destinationStride, columns,
                        sourceStride, destinationStride, radius, clampedLimit, reversed);
  for (; y < rows; ++y)
    HistogramRows<F, 1>(source + int64_t(y) * sourceStride, destination + int64_t(y) * destinationStride, columns,
                        sourceStride, destinationStride, radius, clampedLimit, reversed);
}

}  // namespace
}  // namespace fennick

#pragma GCC diagnostic pop
