#include <smmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "filter/filter_routines.h"
#include "frame/registration.h"

namespace fennick {
namespace {

// What every row shares: the turn and the tangents of the two source edges.
struct View {
  float k, kf, edgeLeft, edgeRight, cxSource, fSource, cy, cxOutput, sy, fOutput;
  int32_t sourceWidth, outputWidth;
};

// Output columns x0 .. x1 take source samples; the others the background.
// s is the row's widening.
struct RowSpan {
  float s;
  int32_t x0, x1;
};

RowSpan SpanOfRow(const View& v, int32_t y) {
  RowSpan span;
  const float slope = std::tan((float(y) - v.cy) / v.sy);
  const float s = span.s = std::sqrt(slope * slope + 1.0f);
  const float left = std::ceil((v.edgeLeft / s) * v.fOutput + v.cxOutput);
  const float right = std::floor((v.edgeRight / s) * v.fOutput + v.cxOutput);
  // Positions beyond the row clamp to it (a NaN maps nothing).
  span.x0 = left >= float(v.outputWidth) ? v.outputWidth : left > 0 ? int32_t(left) : 0;
  span.x1 = right >= float(v.outputWidth - 1) ? v.outputWidth - 1 : right > -1 ? int32_t(right) : -1;
  if (v.sourceWidth < 1) span.x1 = -1;  // no source samples to map
  return span;
}

template <class T>
constexpr float kSampleMax = std::is_same_v<T, uint8_t> ? 255.0f : 65535.0f;

// The background run [from, to) in 16-byte stores, the rest singly.
template <class T>
void FillRun(T* row, int32_t from, int32_t to, T value) {
  constexpr int32_t kPerStore = 16 / sizeof(T);
  T pattern[kPerStore];
  std::fill(pattern, pattern + kPerStore, value);
  __m128i block;
  std::memcpy(&block, pattern, 16);
  int32_t x = from;
  for (; x + kPerStore <= to; x += kPerStore) _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), block);
  for (; x < to; ++x) row[x] = value;
}

// Four mapped columns from x in single precision.
template <class T>
void MapFour(const View& v, float s, const T* source, T* out, int32_t x) {
  const __m128 xs = _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(x), _mm_setr_epi32(0, 1, 2, 3)));
  const __m128 t = _mm_mul_ps(_mm_sub_ps(xs, _mm_set1_ps(v.cxOutput)), _mm_set1_ps(s));
  const __m128 q = _mm_div_ps(_mm_sub_ps(t, _mm_set1_ps(v.kf)),
                              _mm_add_ps(_mm_mul_ps(_mm_set1_ps(v.k), t), _mm_set1_ps(v.fOutput)));
  const __m128 u = _mm_add_ps(_mm_mul_ps(q, _mm_set1_ps(v.fSource)), _mm_set1_ps(v.cxSource));
  // i = u truncated, kept on the row; its neighbour is never past the last sample.
  const __m128i last = _mm_set1_epi32(v.sourceWidth - 1);
  const __m128i i = _mm_max_epi32(_mm_cvttps_epi32(_mm_min_ps(u, _mm_cvtepi32_ps(last))), _mm_setzero_si128());
  const __m128i j = _mm_min_epi32(_mm_add_epi32(i, _mm_set1_epi32(1)), last);
  const __m128 fraction = _mm_sub_ps(u, _mm_cvtepi32_ps(i));
  alignas(16) int32_t at[4], next[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(at), i);
  _mm_store_si128(reinterpret_cast<__m128i*>(next), j);
  const __m128 s0 = _mm_setr_ps(float(source[at[0]]), float(source[at[1]]), float(source[at[2]]), float(source[at[3]]));
  const __m128 s1 =
      _mm_setr_ps(float(source[next[0]]), float(source[next[1]]), float(source[next[2]]), float(source[next[3]]));
  const __m128 value = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(s1, s0), fraction), s0);
  if constexpr (std::is_same_v<T, float>) {
    _mm_storeu_ps(out + x, value);
  } else {
    const __m128 clamped = _mm_min_ps(_mm_max_ps(value, _mm_setzero_ps()), _mm_set1_ps(kSampleMax<T>));
    const __m128i whole = _mm_cvttps_epi32(clamped);
    if constexpr (std::is_same_v<T, uint8_t>) {
      const int32_t packed = _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(whole, whole), whole));
      std::memcpy(out + x, &packed, 4);
    } else {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi32(whole, whole));
    }
  }
}

// One mapped column with t in single precision and the rest in double.
template <class T>
T MapOne(const View& v, float s, const T* source, int32_t x) {
  const float t = (float(x) - v.cxOutput) * s;
  const double q = (double(t) - double(v.kf)) / (double(v.k) * double(t) + double(v.fOutput));
  const double u = q * double(v.fSource) + double(v.cxSource);
  const int32_t last = v.sourceWidth - 1;
  const int32_t i = !(u < double(last)) ? last : u > 0 ? int32_t(u) : 0;
  const int32_t j = std::min(i + 1, last);
  const double value = (double(source[j]) - double(source[i])) * (u - double(i)) + double(source[i]);
  if constexpr (std::is_same_v<T, float>) {
    return float(value);
  } else {
    const double clamped = std::min(value > 0 ? value : 0.0, double(kSampleMax<T>));
    return T(int32_t(clamped));
  }
}

template <class T>
void ReprojectRows(const T* source, T* destination, int32_t rows, int32_t sourceStride, int32_t destinationStride,
                   T background, const View& v) {
  for (int32_t y = 0; y < rows; ++y) {
    const T* from = reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(source) + int64_t(y) * sourceStride);
    T* to = reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(destination) + int64_t(y) * destinationStride);
    const RowSpan span = SpanOfRow(v, y);
    FillRun(to, 0, std::min(span.x0, v.outputWidth), background);
    if (span.x0 <= span.x1) {
      const float s = span.s;
      const int32_t grouped = span.x0 + 4 * ((span.x1 - span.x0) / 4);
      int32_t x = span.x0;
      for (; x < grouped; x += 4) MapFour(v, s, from, to, x);
      for (; x <= span.x1; ++x) to[x] = MapOne(v, s, from, x);
    }
    // Never before column 0, even where the source lies left of the output.
    FillRun(to, std::max(span.x1 + 1, 0), v.outputWidth, background);
  }
}

View MakeView(int32_t sourceWidth, int32_t outputWidth, float theta, float cxSource, float fSource, float cy,
              float cxOutput, float sy, float fOutput) {
  View v;
  v.k = std::tan(theta);
  v.kf = v.k * fOutput;
  const float leftSlope = cxSource / fSource;
  v.edgeLeft = (v.k - leftSlope) / (leftSlope * v.k + 1.0f);
  const float rightSlope = (float(sourceWidth - 1) - cxSource) / fSource;
  v.edgeRight = (rightSlope + v.k) / (1.0f - rightSlope * v.k);
  v.cxSource = cxSource, v.fSource = fSource, v.cy = cy, v.cxOutput = cxOutput, v.sy = sy, v.fOutput = fOutput;
  v.sourceWidth = sourceWidth, v.outputWidth = outputWidth;
  return v;
}

}  // namespace

namespace sse41 {

void ReprojectRows8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t sourceWidth,
                    int32_t outputWidth, int32_t sourceStride, int32_t destinationStride, int32_t, uint32_t background,
                    float, float theta, float, float cxSource, float, float fSource, float cy, float cxOutput, float sy,
                    float fOutput) {
  if (rows < 1 || outputWidth < 1) return;
  ReprojectRows<uint8_t>(source, destination, rows, sourceStride, destinationStride, uint8_t(background),
                         MakeView(sourceWidth, outputWidth, theta, cxSource, fSource, cy, cxOutput, sy, fOutput));
}

void ReprojectRows16(const uint16_t* source, uint16_t* destination, int32_t rows, int32_t sourceWidth,
                     int32_t outputWidth, int32_t sourceStride, int32_t destinationStride, int32_t,
                     uint32_t background, float, float theta, float, float cxSource, float, float fSource, float cy,
                     float cxOutput, float sy, float fOutput) {
  if (rows < 1 || outputWidth < 1) return;
  ReprojectRows<uint16_t>(source, destination, rows, sourceStride, destinationStride, uint16_t(background),
                          MakeView(sourceWidth, outputWidth, theta, cxSource, fSource, cy, cxOutput, sy, fOutput));
}

void ReprojectRowsFloat(const float* source, float* destination, int32_t rows, int32_t sourceWidth,
                        int32_t outputWidth, int32_t sourceStride, int32_t destinationStride, int32_t,
                        uint32_t background, float, float theta, float, float cxSource, float, float fSource,
                        float cy, float cxOutput, float sy, float fOutput) {
  if (rows < 1 || outputWidth < 1) return;
  ReprojectRows<float>(source, destination, rows, sourceStride, destinationStride, float(int32_t(background)),
                       MakeView(sourceWidth, outputWidth, theta, cxSource, fSource, cy, cxOutput, sy, fOutput));
}

namespace {
// The SSE4.1 rows of 'filt' in store order, the range-weighted mean (from its
// own unit) after the reprojections.
constinit const RoutineRow kRows[] = {
    Row<Gate::SSE41, ReprojectRows8>(kReprojectRows8),
    Row<Gate::SSE41, ReprojectRows16>(kReprojectRows16),
    Row<Gate::SSE41, ReprojectRowsFloat>(kReprojectRowsFloat),
    Row<Gate::SSE41, RangeWeightedMean8>(kRangeWeightedMean8),
};
}  // namespace

constinit const RoutineTable kFilterRows{kRows};

}  // namespace sse41

}  // namespace fennick
