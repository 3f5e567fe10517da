// The float horizontal filter pass: each output's weighted sum by the
// single-precision dot product over groups of four and two taps.
#include <smmintrin.h>

#include "frame/registration.h"
#include "resample/resample_routines.h"
#include "simd/rows.h"
#include "simd/sse2.h"

namespace fennick {
namespace {

// Four weights converted to floats.
inline __m128 FourWeights(const int16_t* w) {
  return _mm_cvtepi32_ps(_mm_cvtepi16_epi32(simd::LoadLow(w)));
}
// Two weights converted to floats (lanes 2 and 3 zero).
inline __m128 TwoWeights(const int16_t* w) {
  return _mm_cvtepi32_ps(_mm_cvtepi16_epi32(simd::LoadLow32(w)));
}
// Two samples (lanes 2 and 3 zero).
inline __m128 TwoSamples(const float* s) { return _mm_castsi128_ps(simd::LoadLow(s)); }

// Σ weight_k × window_k in lane 0: dot products of four taps, then of two,
// then single taps; T < 0 is the run-time tap count.
template <int T>
inline __m128 WindowSum(const float* window, const int16_t* w, int32_t taps) {
  const int32_t count = T >= 0 ? T : taps;
  __m128 sum = _mm_setzero_ps();
  int32_t k = 0;
  for (; k + 4 <= count; k += 4) sum = _mm_add_ss(sum, _mm_dp_ps(_mm_loadu_ps(window + k), FourWeights(w + k), 0xF1));
  if (T >= 0 && k + 2 <= count) {
    sum = _mm_add_ss(sum, _mm_dp_ps(TwoSamples(window + k), TwoWeights(w + k), 0x31));
    k += 2;
  }
  for (; k < count; ++k) sum = _mm_add_ss(sum, _mm_set_ss(float(w[k]) * window[k]));
  return sum;
}

// One row: for a fixed even count, single outputs until the destination is
// 16-byte aligned, then four outputs per aligned store, then the rest singly.
template <int T>
void HorizontalRowFloat(const float* row, float* out, int32_t width, const int32_t* offsets, const uint8_t* phases,
                        int32_t taps, const int16_t* weights) {
  const int32_t stride = T >= 0 ? T : (taps > 0 ? taps : 0);
  const auto output = [&](int32_t x) {
    return WindowSum<T>(row + offsets[x], weights + int32_t(phases[x]) * stride, taps);
  };
  const __m128 unit = _mm_set1_ps(kWeightUnit);
  int32_t x = 0;
  if constexpr (T >= 0) {
    for (; x < width && (reinterpret_cast<uintptr_t>(out + x) & 15) != 0; ++x)
      _mm_store_ss(out + x, _mm_mul_ss(output(x), unit));
    for (; x + 4 <= width; x += 4) {
      const __m128 low = _mm_unpacklo_ps(output(x), output(x + 1));
      const __m128 high = _mm_unpacklo_ps(output(x + 2), output(x + 3));
      _mm_store_ps(out + x, _mm_mul_ps(_mm_movelh_ps(low, high), unit));
    }
  }
  for (; x < width; ++x) _mm_store_ss(out + x, _mm_mul_ss(output(x), unit));
}

// T = 1: the single weight times the sample one past the mapped position.
void HorizontalRowFloatOneTap(const float* row, float* out, int32_t width, const int32_t* offsets,
                              const uint8_t* phases, int32_t, const int16_t* weights) {
  for (int32_t x = 0; x < width; ++x) out[x] = float(weights[phases[x]]) * row[offsets[x]] * kWeightUnit;
}

using HorizontalRowFloatRoutine = void (*)(const float*, float*, int32_t, const int32_t*, const uint8_t*, int32_t,
                                           const int16_t*);

HorizontalRowFloatRoutine HorizontalRowFloatFor(int32_t taps) {
  switch (taps) {
    case 1: return HorizontalRowFloatOneTap;
    case 2: return HorizontalRowFloat<2>;
    case 4: return HorizontalRowFloat<4>;
    case 6: return HorizontalRowFloat<6>;
    case 8: return HorizontalRowFloat<8>;
    case 10: return HorizontalRowFloat<10>;
    case 12: return HorizontalRowFloat<12>;
    case 14: return HorizontalRowFloat<14>;
    case 16: return HorizontalRowFloat<16>;
    case 18: return HorizontalRowFloat<18>;
    case 20: return HorizontalRowFloat<20>;
    default: return HorizontalRowFloat<-1>;
  }
}

}  // namespace

namespace sse41 {

void FilterHorizontalFloat(const float* source, float* destination, int32_t rows, int32_t width,
                           const int32_t* offsets, const uint8_t* phases, int32_t sourceStride,
                           int32_t destinationStride, int16_t taps, const int16_t* weights) {
  if (rows <= 0 || width <= 0) return;
  const HorizontalRowFloatRoutine rowRoutine = HorizontalRowFloatFor(taps);
  const int32_t origin = 1 - taps / 2;
  for (int32_t r = 0; r < rows; ++r)
    rowRoutine(simd::RowAt(source, r, sourceStride) + origin, simd::RowAt(destination, r, destinationStride), width,
               offsets, phases, taps, weights);
}

namespace {
constinit const RoutineRow kRows[] = {Row<Gate::SSE41, FilterHorizontalFloat>(kFilterHorizontalFloat)};
}  // namespace

constinit const RoutineTable kResamplingRows{kRows};

}  // namespace sse41

}  // namespace fennick
