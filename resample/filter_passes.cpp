// Separable filter passes: weighted sums of `taps` source samples along rows
// (horizontal) or down columns (vertical), for 8-bit, 16-bit and float samples.
// Vector loads cover exactly the taps of a window, never the bytes beyond it.
#include <cstring>

#include "resample/filter_pass_kernels.h"

namespace fennick {
namespace {

using namespace simd;

// Row copy for 0 and 1 taps, or the general loop, one output at a time.
void HorizontalRowSingly8(const uint8_t* row, uint8_t* out, int32_t width, const int32_t* offsets,
                          const uint8_t* phases, int32_t taps, const int16_t* weights) {
  if (taps == 0 || taps == 1) {
    for (int32_t x = 0; x < width; ++x) out[x] = row[offsets[x]];
    return;
  }
  for (int32_t x = 0; x < width; ++x)
    out[x] = ClampToByte(WeightedSum8(row + offsets[x], PhaseWeights(weights, phases[x], taps), taps));
}

using HorizontalRow8Routine = void (*)(const uint8_t*, uint8_t*, int32_t, const int32_t*, const uint8_t*,
                                       const int16_t*);

HorizontalRow8Routine DedicatedHorizontalRow8(int32_t taps) {
  switch (taps) {
    case 2: return HorizontalRow8<2>;
    case 4: return HorizontalRow8<4>;
    case 6: return HorizontalRow8<6>;
    case 8: return HorizontalRow8<8>;
    case 10: return HorizontalRow8<10>;
    case 16: return HorizontalRow8<16>;
    default: return nullptr;
  }
}

// --- 16-bit horizontal ---------------------------------------------------------

// Σ weights[k] × window[k] + 8192 modulo 2^32 with unsigned 16-bit samples: the
// signed multiply-add is corrected by weight × 65536 for samples of 32768 and more.
inline __m128i UnsignedPairs16(__m128i samples, __m128i w) {
  const __m128i correction = _mm_madd_epi16(_mm_srli_epi16(samples, 15), w);
  return _mm_add_epi32(_mm_madd_epi16(samples, w), _mm_slli_epi32(correction, 16));
}

int32_t WeightedSum16(const uint16_t* window, const int16_t* w, int32_t taps) {
  __m128i pairs = Zero();
  int32_t k = 0;
  for (; k + 8 <= taps; k += 8)
    pairs = _mm_add_epi32(pairs, UnsignedPairs16(LoadUnaligned(window + k), LoadUnaligned(w + k)));
  if (k + 4 <= taps) {
    pairs = _mm_add_epi32(pairs, UnsignedPairs16(LoadLow(window + k), LoadLow(w + k)));
    k += 4;
  }
  uint32_t sum = uint32_t(SumOfLanes(pairs)) + kRounding;
  for (; k < taps; ++k) sum += uint32_t(int32_t(w[k]) * int32_t(window[k]));
  return int32_t(sum);
}

}  // namespace

namespace sse {

// The generic path of the slot: stored first and at once replaced by the SSE2
// form, which comes back here for tap counts without a dedicated row loop.
void FilterHorizontal8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t width,
                       const int32_t* offsets, const uint8_t* phases, int32_t sourceStride,
                       int32_t destinationStride, int16_t taps, const int16_t* weights) {
  if (rows <= 0 || width <= 0) return;
  const int32_t origin = TapOrigin(taps);
  for (int32_t r = 0; r < rows; ++r)
    HorizontalRowSingly8(RowAt(source, r, sourceStride) + origin, RowAt(destination, r, destinationStride), width,
                         offsets, phases, taps, weights);
}

// Integer sums for every tap count: stored first and at once replaced by the
// SSE2 form.
void FilterVertical8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t width,
                     const uint32_t* rowIndices, const uint8_t* phases, int32_t sourceStride,
                     int32_t destinationStride, int16_t taps, const int16_t* weights) {
  FilterVertical8With(VerticalRowInteger8, source, destination, rows, width, rowIndices, phases, sourceStride,
                      destinationStride, taps, weights);
}

void FilterHorizontal16(const uint16_t* source, uint16_t* destination, int32_t rows, int32_t width,
                        const int32_t* offsets, const uint8_t* phases, int32_t sourceStride,
                        int32_t destinationStride, int16_t taps, const int16_t* weights) {
  if (rows <= 0 || width <= 0) return;
  const int32_t origin = TapOrigin(taps);
  for (int32_t r = 0; r < rows; ++r) {
    const uint16_t* row = RowAt(source, r, sourceStride) + origin;
    uint16_t* out = RowAt(destination, r, destinationStride);
    for (int32_t x = 0; x < width; ++x) {
      const int32_t v = WeightedSum16(row + offsets[x], PhaseWeights(weights, phases[x], taps), taps) >> 14;
      out[x] = uint16_t(v < 0 ? 0 : v > 32768 ? 32768 : v);
    }
  }
}

}  // namespace sse

namespace sse2 {

void FilterHorizontal8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t width,
                       const int32_t* offsets, const uint8_t* phases, int32_t sourceStride,
                       int32_t destinationStride, int16_t taps, const int16_t* weights) {
  const HorizontalRow8Routine dedicated = DedicatedHorizontalRow8(taps);
  if (dedicated == nullptr) {
    sse::FilterHorizontal8(source, destination, rows, width, offsets, phases, sourceStride, destinationStride, taps,
                           weights);
    return;
  }
  if (rows <= 0 || width <= 0) return;
  const int32_t origin = TapOrigin(taps);
  for (int32_t r = 0; r < rows; ++r)
    dedicated(RowAt(source, r, sourceStride) + origin, RowAt(destination, r, destinationStride), width, offsets,
              phases, weights);
}

void FilterVertical8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t width,
                     const uint32_t* rowIndices, const uint8_t* phases, int32_t sourceStride,
                     int32_t destinationStride, int16_t taps, const int16_t* weights) {
  FilterVertical8With(DedicatedVerticalRow8<__m128i>(taps), source, destination, rows, width, rowIndices, phases,
                      sourceStride, destinationStride, taps, weights);
}

// One tap per step: stored into the slot and overwritten at once by
// FilterVerticalFloat, in the host's order.
void FilterVerticalFloatByTap(const float* source, float* destination, int32_t rows, int32_t width,
                              const uint32_t* rowIndices, const uint8_t* phases, int32_t sourceStride,
                              int32_t destinationStride, int16_t taps, const int16_t* weights) {
  FilterVerticalFloatIn<1, __m128>(source, destination, rows, width, rowIndices, phases, sourceStride, destinationStride,
                           taps, weights);
}

void FilterVerticalFloat(const float* source, float* destination, int32_t rows, int32_t width,
                         const uint32_t* rowIndices, const uint8_t* phases, int32_t sourceStride,
                         int32_t destinationStride, int16_t taps, const int16_t* weights) {
  FilterVerticalFloatIn<4, __m128>(source, destination, rows, width, rowIndices, phases, sourceStride, destinationStride,
                           taps, weights);
}

}  // namespace sse2

}  // namespace fennick
