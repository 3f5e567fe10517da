// The 8-bit and float filter passes written once over the vector width: the SSE2 unit
// instantiates them with 128-bit vectors, the AVX2 unit with 256-bit ones
// where the wider form gives the same bytes. Everything here is local to the
// unit that includes it. A unit compiled for AVX2 includes simd/avx2.h first.
#pragma once

#include <concepts>
#include <cstring>

#include "memory/memory_slots.h"
#include "resample/resample_routines.h"
#include "simd/rows.h"
#include "simd/sse2.h"

// __m128i and __m256i lose their may_alias attribute as template arguments.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"

namespace fennick {
namespace {

using namespace simd;

constexpr int32_t kRounding = 8192;  // half of the 16384 weight unit

// First tap relative to the mapped position: 1 - taps / 2 (one past it for 0 and 1 taps).
inline int32_t TapOrigin(int32_t taps) { return 1 - taps / 2; }

// The weights of a phase (no weights at all for empty or negative tap counts).
inline const int16_t* PhaseWeights(const int16_t* weights, uint8_t phase, int32_t taps) {
  return taps > 0 ? weights + int64_t(phase) * taps : weights;
}

// (sum >> 14) clamped to 0..255.
inline uint8_t ClampToByte(int32_t sum) {
  const int32_t v = sum >> 14;
  return v < 0 ? 0 : v > 255 ? 255 : uint8_t(v);
}

// lane 0 + lane 1 + lane 2 + lane 3
inline int32_t SumOfLanes(__m128i v) {
  v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
  v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
  return _mm_cvtsi128_si32(v);
}

// [sum of a, sum of b, sum of c, sum of d] over their four 32-bit lanes.
inline __m128i SumsOfLanes(__m128i a, __m128i b, __m128i c, __m128i d) {
  const __m128i ab = _mm_add_epi32(_mm_unpacklo_epi32(a, b), _mm_unpackhi_epi32(a, b));
  const __m128i cd = _mm_add_epi32(_mm_unpacklo_epi32(c, d), _mm_unpackhi_epi32(c, d));
  return _mm_add_epi32(_mm_unpacklo_epi64(ab, cd), _mm_unpackhi_epi64(ab, cd));
}

// Four sums (rounding constant included) shifted by 14 and clamped to bytes.
inline uint32_t PackSums(__m128i sums) {
  const __m128i v = _mm_srai_epi32(_mm_add_epi32(sums, _mm_set1_epi32(kRounding)), 14);
  const __m128i words = _mm_packs_epi32(v, v);
  return uint32_t(_mm_cvtsi128_si32(NarrowEpu16(words, words)));
}

// --- 8-bit horizontal ---------------------------------------------------------

// Σ weights[k] × window[k] + 8192, eight taps per multiply-add.
int32_t WeightedSum8(const uint8_t* window, const int16_t* w, int32_t taps) {
  __m128i pairs = Zero();
  int32_t k = 0;
  for (; k + 8 <= taps; k += 8) {
    const __m128i s = WidenLowEpu8(LoadLow(window + k));
    pairs = _mm_add_epi32(pairs, _mm_madd_epi16(s, LoadUnaligned(w + k)));
  }
  uint32_t sum = uint32_t(SumOfLanes(pairs)) + kRounding;
  for (; k < taps; ++k) sum += uint32_t(int32_t(w[k]) * window[k]);
  return int32_t(sum);
}

// Exactly the first T bytes of a window (T = 6, 8, 10, 16), as bytes.
template <int T>
inline __m128i LoadWindow(const uint8_t* p) {
  if constexpr (T == 6) return _mm_insert_epi16(LoadLow32(p), int(LoadValue<uint16_t>(p + 4)), 2);
  if constexpr (T == 8) return LoadLow(p);
  if constexpr (T == 10) return _mm_insert_epi16(LoadLow(p), int(LoadValue<uint16_t>(p + 8)), 4);
  if constexpr (T == 16) return LoadUnaligned(p);
}

// Exactly T weights: the first eight (zero-padded) and the rest (zero-padded).
template <int T>
inline void LoadWeights(const int16_t* w, __m128i& low, __m128i& high) {
  if constexpr (T == 6) low = _mm_unpacklo_epi64(LoadLow(w), LoadLow32(w + 4));
  if constexpr (T >= 8) low = LoadUnaligned(w);
  if constexpr (T == 10) high = LoadLow32(w + 8);
  if constexpr (T == 16) high = LoadUnaligned(w + 8);
  if constexpr (T <= 8) high = Zero();
}

// Pair sums of one window of T = 6, 8, 10 or 16 taps.
template <int T>
inline __m128i WindowPairs(const uint8_t* window, const int16_t* w) {
  __m128i low, high;
  LoadWeights<T>(w, low, high);
  const __m128i bytes = LoadWindow<T>(window);
  __m128i pairs = _mm_madd_epi16(WidenLowEpu8(bytes), low);
  if constexpr (T > 8) pairs = _mm_add_epi32(pairs, _mm_madd_epi16(WidenHighEpu8(bytes), high));
  return pairs;
}

// Sums (without the rounding constant) of four adjacent outputs.
template <int T>
inline __m128i FourSums(const uint8_t* row, const int32_t* offsets, const uint8_t* phases, const int16_t* weights) {
  const uint8_t* window[4];
  const int16_t* w[4];
  for (int i = 0; i < 4; ++i) {
    window[i] = row + offsets[i];
    w[i] = weights + int32_t(phases[i]) * T;
  }
  if constexpr (T == 2) {
    const auto pair = [](const uint8_t* p) { return uint32_t(LoadValue<uint16_t>(p)); };
    const __m128i bytes = _mm_set_epi32(0, 0, int32_t(pair(window[2]) | pair(window[3]) << 16),
                                        int32_t(pair(window[0]) | pair(window[1]) << 16));
    const auto weightPair = [](const int16_t* p) { return LoadValue<int32_t>(p); };
    const __m128i ws = _mm_set_epi32(weightPair(w[3]), weightPair(w[2]), weightPair(w[1]), weightPair(w[0]));
    return _mm_madd_epi16(WidenLowEpu8(bytes), ws);
  } else if constexpr (T == 4) {
    const auto four = [](const uint8_t* p) { return LoadValue<int32_t>(p); };
    const __m128i bytes = _mm_set_epi32(four(window[3]), four(window[2]), four(window[1]), four(window[0]));
    const auto weights4 = [&](int i) { return LoadLow(w[i]); };
    const __m128i a = _mm_madd_epi16(WidenLowEpu8(bytes), _mm_unpacklo_epi64(weights4(0), weights4(1)));
    const __m128i b = _mm_madd_epi16(WidenHighEpu8(bytes), _mm_unpacklo_epi64(weights4(2), weights4(3)));
    const __m128 even = _mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 odd = _mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(3, 1, 3, 1));
    return _mm_add_epi32(_mm_castps_si128(even), _mm_castps_si128(odd));
  } else {
    return SumsOfLanes(WindowPairs<T>(window[0], w[0]), WindowPairs<T>(window[1], w[1]),
                       WindowPairs<T>(window[2], w[2]), WindowPairs<T>(window[3], w[3]));
  }
}

// One row, four outputs per step, the last width mod 4 singly.
template <int T>
void HorizontalRow8(const uint8_t* row, uint8_t* out, int32_t width, const int32_t* offsets, const uint8_t* phases,
                    const int16_t* weights) {
  int32_t x = 0;
  for (; x + 4 <= width; x += 4) {
    const uint32_t four = PackSums(FourSums<T>(row, offsets + x, phases + x, weights));
    std::memcpy(out + x, &four, 4);
  }
  for (; x < width; ++x) out[x] = ClampToByte(WeightedSum8(row + offsets[x], weights + phases[x] * T, T));
}

// --- 8-bit vertical -------------------------------------------------------------

// Column x of an output row by the integer formula; `first` is tap row 0.
inline uint8_t VerticalSample8(const uint8_t* first, int64_t stride, int32_t x, int32_t taps, const int16_t* w) {
  uint32_t sum = kRounding;
  for (int32_t k = 0; k < taps; ++k) sum += uint32_t(int32_t(w[k]) * first[k * stride + x]);
  return ClampToByte(int32_t(sum));
}

// Eight columns of 32-bit sums, lanes 0..3 and 4..7.
struct EightSums {
  __m128i low, high;
};

// An output row by integer sums: rows taken in pairs, each pair multiplied by
// its two weights in one multiply-add, eight columns per step.
void VerticalRowInteger8(const uint8_t* first, int64_t stride, uint8_t* out, int32_t width, int32_t taps,
                         const int16_t* w) {
  int32_t x = 0;
  for (; x + 8 <= width; x += 8) {
    EightSums acc{_mm_set1_epi32(kRounding), _mm_set1_epi32(kRounding)};
    for (int32_t k = 0; k < taps; k += 2) {
      const bool pair = k + 1 < taps;
      const uint8_t* a = first + k * stride + x;
      const uint8_t* b = pair ? a + stride : a;
      const __m128i weightPair =
          _mm_set1_epi32(int32_t(uint16_t(w[k])) | (pair ? int32_t(uint32_t(uint16_t(w[k + 1])) << 16) : 0));
      const __m128i interleaved = InterleaveLowEpi8(LoadLow(a), LoadLow(b));
      acc.low = _mm_add_epi32(acc.low, _mm_madd_epi16(WidenLowEpu8(interleaved), weightPair));
      acc.high = _mm_add_epi32(acc.high, _mm_madd_epi16(WidenHighEpu8(interleaved), weightPair));
    }
    const __m128i words = _mm_packs_epi32(_mm_srai_epi32(acc.low, 14), _mm_srai_epi32(acc.high, 14));
    StoreLow(out + x, NarrowEpu16(words, words));
  }
  for (; x < width; ++x) out[x] = VerticalSample8(first, stride, x, taps, w);
}

// Absolute weights of a phase up to which every single-precision partial sum
// is an exact integer (255 × 65,760 + 8192 < 2^24).
constexpr int32_t kSinglePrecisionExactBound = 65760;

// An output row by integer sums of an even tap count, one vector of columns
// per step (16 or 32) with the weight pairs broadcast for the whole row; the
// rest of the row by the next narrower form (the 128-bit form, then the
// eight-column loop). Every form gives the integer formula exactly.
template <int T, class V = __m128i>
void VerticalRowPairs8(const uint8_t* first, int64_t stride, uint8_t* out, int32_t width, const int16_t* w) {
  constexpr int32_t kColumns = int32_t(sizeof(V));
  V weightPair[T / 2];
  const uint8_t* tapRow[T];
  for (int k = 0; k < T; k += 2)
    weightPair[k / 2] = Set1Epi32<V>(int32_t(uint16_t(w[k])) | int32_t(uint32_t(uint16_t(w[k + 1])) << 16));
  for (int k = 0; k < T; ++k) tapRow[k] = first + k * stride;
  int32_t x = 0;
  for (; x + kColumns <= width; x += kColumns) {
    V acc[4];
    for (V& a : acc) a = Set1Epi32<V>(kRounding);
    for (int j = 0; j < T / 2; ++j) {
      const V a = LoadUnaligned<V>(tapRow[2 * j] + x);
      const V b = LoadUnaligned<V>(tapRow[2 * j + 1] + x);
      const V interleaved[2] = {InterleaveLowEpi8(a, b), InterleaveHighEpi8(a, b)};
      for (int h = 0; h < 2; ++h) {
        acc[2 * h] = AddEpi32(acc[2 * h], MulAddEpi16(WidenLowEpu8(interleaved[h]), weightPair[j]));
        acc[2 * h + 1] = AddEpi32(acc[2 * h + 1], MulAddEpi16(WidenHighEpu8(interleaved[h]), weightPair[j]));
      }
    }
    const V low = SaturatingNarrowEpi32(ShiftRightEpi32<14>(acc[0]), ShiftRightEpi32<14>(acc[1]));
    const V high = SaturatingNarrowEpi32(ShiftRightEpi32<14>(acc[2]), ShiftRightEpi32<14>(acc[3]));
    StoreUnaligned(out + x, NarrowEpu16(low, high));
  }
  if constexpr (std::same_as<V, __m128i>)
    VerticalRowInteger8(first + x, stride, out + x, width - x, T, w);
  else
    VerticalRowPairs8<T>(first + x, stride, out + x, width - x, w);
}

// An output row with the sums in single precision: exact integers while the
// absolute weights of the phase add up to at most 65,760, so such phases take
// the integer sums. The weights stay broadcast for the whole row; leftover
// columns use the integer formula.
template <int T, class V>
void VerticalRowFloat8(const uint8_t* first, int64_t stride, uint8_t* out, int32_t width, int32_t, const int16_t* w) {
  int32_t absolute = 0;
  for (int k = 0; k < T; ++k) absolute += w[k] < 0 ? -int32_t(w[k]) : int32_t(w[k]);
  if (absolute <= kSinglePrecisionExactBound) {
    VerticalRowPairs8<T, V>(first, stride, out, width, w);
    return;
  }
  __m128 weight[T];
  const uint8_t* tapRow[T];
  for (int k = 0; k < T; ++k) {
    weight[k] = _mm_set1_ps(float(w[k]));
    tapRow[k] = first + k * stride;
  }
  const __m128 rounding = _mm_set1_ps(float(kRounding));
  int32_t x = 0;
  for (; x + 8 <= width; x += 8) {
    __m128 low = _mm_setzero_ps(), high = _mm_setzero_ps();
    for (int k = 0; k < T; ++k) {
      const __m128i words = WidenLowEpu8(LoadLow(tapRow[k] + x));
      low = _mm_add_ps(low, _mm_mul_ps(WidenLowEpu16Ps(words), weight[k]));
      high = _mm_add_ps(high, _mm_mul_ps(WidenHighEpu16Ps(words), weight[k]));
    }
    const __m128i lowSums = _mm_cvtps_epi32(_mm_add_ps(low, rounding));
    const __m128i highSums = _mm_cvtps_epi32(_mm_add_ps(high, rounding));
    const __m128i words = _mm_packs_epi32(_mm_srai_epi32(lowSums, 14), _mm_srai_epi32(highSums, 14));
    StoreLow(out + x, NarrowEpu16(words, words));
  }
  for (; x < width; ++x) out[x] = VerticalSample8(first, stride, x, T, w);
}

using VerticalRow8Routine = void (*)(const uint8_t*, int64_t, uint8_t*, int32_t, int32_t, const int16_t*);

// The row loop of a dedicated tap count whose exact phases take vectors of V.
template <class V>
VerticalRow8Routine DedicatedVerticalRow8(int32_t taps) {
  switch (taps) {
    case 2: return VerticalRowFloat8<2, V>;
    case 4: return VerticalRowFloat8<4, V>;
    case 6: return VerticalRowFloat8<6, V>;
    case 8: return VerticalRowFloat8<8, V>;
    case 10: return VerticalRowFloat8<10, V>;
    case 16: return VerticalRowFloat8<16, V>;
    default: return VerticalRowInteger8;
  }
}

// The vertical 8-bit pass with the given row routine; 0 and 1 taps copy
// source row index + 1 through the live block copy.
void FilterVertical8With(VerticalRow8Routine rowRoutine, const uint8_t* source, uint8_t* destination, int32_t rows,
                         int32_t width, const uint32_t* rowIndices, const uint8_t* phases, int32_t sourceStride,
                         int32_t destinationStride, int32_t taps, const int16_t* weights) {
  if (rows <= 0 || width <= 0) return;
  const int32_t origin = TapOrigin(taps);
  for (int32_t r = 0; r < rows; ++r) {
    const uint8_t* first = RowAt(source, int64_t(rowIndices[r]) + origin, sourceStride);
    uint8_t* out = RowAt(destination, r, destinationStride);
    if (taps == 0 || taps == 1)
      CallLive(kBlockCopy, first, out, uint64_t(width));
    else
      rowRoutine(first, sourceStride, out, width, taps, PhaseWeights(weights, phases[r], taps));
  }
}

// --- float vertical --------------------------------------------------------------

// Column x of a float output row, taps added in order.
inline float VerticalSampleFloat(const float* first, int64_t stride, int32_t x, int32_t taps, const int16_t* w) {
  float sum = 0.0f;
  for (int32_t k = 0; k < taps; ++k) sum += float(w[k]) * first[k * stride + x];
  return sum * kWeightUnit;
}

// One vector of columns per step (4 or 8) with one broadcast weight per tap,
// `Group` taps at a time, taps added in order so every column gets the scalar
// sum; the rest of the row by the next narrower form, then singly.
template <int Group, class F>
void VerticalRowFloat(const float* first, int64_t stride, float* out, int32_t width, int32_t taps, const int16_t* w) {
  constexpr int32_t kColumns = int32_t(sizeof(F) / sizeof(float));
  int32_t x = 0;
  const F unit = Set1Ps<F>(kWeightUnit);
  for (; x + kColumns <= width; x += kColumns) {
    F sum = Set1Ps<F>(0.0f);
    int32_t k = 0;
    for (; k + Group <= taps; k += Group)
      for (int g = 0; g < Group; ++g)
        sum = AddPs(sum, MulPs(Set1Ps<F>(float(w[k + g])), LoadUnalignedPs<F>(first + (k + g) * stride + x)));
    for (; k < taps; ++k) sum = AddPs(sum, MulPs(Set1Ps<F>(float(w[k])), LoadUnalignedPs<F>(first + k * stride + x)));
    StoreUnalignedPs(out + x, MulPs(sum, unit));
  }
  if constexpr (std::same_as<F, __m128>)
    for (; x < width; ++x) out[x] = VerticalSampleFloat(first, stride, x, taps, w);
  else
    VerticalRowFloat<Group, __m128>(first + x, stride, out + x, width - x, taps, w);
}

template <int Group, class F>
void FilterVerticalFloatIn(const float* source, float* destination, int32_t rows, int32_t width,
                           const uint32_t* rowIndices, const uint8_t* phases, int32_t sourceStride,
                           int32_t destinationStride, int16_t taps, const int16_t* weights) {
  if (rows <= 0 || width <= 0) return;
  const int64_t stride = sourceStride >> 2;
  const int32_t origin = TapOrigin(taps);
  for (int32_t r = 0; r < rows; ++r) {
    VerticalRowFloat<Group, F>(RowAt(source, int64_t(rowIndices[r]) + origin, sourceStride), stride,
                               RowAt(destination, r, destinationStride), width, taps,
                               PhaseWeights(weights, phases[r], taps));
  }
}

}  // namespace
}  // namespace fennick

#pragma GCC diagnostic pop
