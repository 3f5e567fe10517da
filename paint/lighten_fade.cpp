// Painting toward a value only where the destination lies below it, raising
// samples to a value under a thresholded mask, and fading planes of a plane set
// toward other planes by a uniform opacity (the 16-bit bodies in
// paint/fade_kernels.h). Blocks that would not change are not stored.
#include <optional>

#include "paint/fade_kernels.h"

namespace fennick {

using namespace paint;
using namespace simd;

namespace sse2 {

void LightenColor8(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width, uint8_t* destination,
                   int32_t destinationStride, int32_t value, const PlaneSetRecord* planeSet) {
  if (rows < 1 || width <= 0) return;
  std::optional<NoiseWindow> noise = NoiseWindow::Open(col, row, destination, width, rows);
  if (!noise) {
    CallHost(kLightenColor8, maskPlane, row, col, rows, width, destination, destinationStride, value, planeSet);
    return;
  }
  const PlaneSet set(planeSet);
  const uint32_t v = uint8_t(value);
  const __m128i vv = _mm_set1_epi8(char(v));
  WalkRowsWithNoise<16>(
      [&](int32_t i, uint8_t* d, const uint8_t* n, const uint8_t* m) {
        if (m[i] != 0 && v > d[i]) d[i] = uint8_t(d[i] + DitherScale255((v - d[i]) * m[i], n[i]));
      },
      [&](int32_t i, uint8_t* d, const uint8_t* n, const uint8_t* m) {
        const __m128i x = Load(d + i);
        const __m128i below = _mm_subs_epu8(vv, x);
        if (SameBytes(below, _mm_setzero_si128())) return;
        Store(d + i, _mm_add_epi8(x, DitherMulEpu8(below, LoadUnaligned(m + i), LoadUnaligned(n + i))));
      },
      rows, width, *noise, Plane<uint8_t>{destination, destinationStride},
      set.At<const uint8_t>(maskPlane, row, col));
}

void LightenColor16(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width, uint16_t* destination,
                    int32_t destinationStride, int32_t value, const PlaneSetRecord* planeSet) {
  LightenColor16Rows<__m128i>(maskPlane, row, col, rows, width, destination, destinationStride, value, planeSet);
}

void RaiseAboveThreshold8(int32_t maskPlane, int32_t threshold, int32_t row, int32_t col, int32_t rows, int32_t width,
                          uint8_t* destination, int32_t destinationStride, int32_t value,
                          const PlaneSetRecord* planeSet) {
  if (rows < 1 || width <= 0) return;
  const PlaneSet set(planeSet);
  const uint8_t t = uint8_t(threshold), v = uint8_t(value);
  const __m128i tv = _mm_set1_epi8(char(t)), vv = _mm_set1_epi8(char(v));
  blend::WalkRows<16>(
      [&](int32_t i, uint8_t* d, const uint8_t* m) {
        if (m[i] >= t && d[i] < v) d[i] = v;
      },
      [&](int32_t i, uint8_t* d, const uint8_t* m) {
        const __m128i x = Load(d + i);
        const __m128i raise = _mm_andnot_si128(ZeroEpu8(_mm_subs_epu8(vv, x)), AtLeastEpu8(LoadUnaligned(m + i), tv));
        if (AnyTopBitSet(raise)) Store(d + i, Select(raise, vv, x));
      },
      rows, width, Plane<uint8_t>{destination, destinationStride}, set.At<const uint8_t>(maskPlane, row, col));
}

void FadePlanes8(int32_t sourcePlane, int32_t destinationPlane, int32_t planeCount, int32_t row, int32_t col,
                 int32_t rows, int32_t width, int32_t opacity, const PlaneSetRecord* planeSet) {
  if (!Fades(opacity) || planeCount < 1 || rows < 1 || width <= 0) return;
  const PlaneSet set(planeSet);
  // One noise sequence for the whole call: each plane continues where the
  // previous one's last row left off.
  std::optional<NoiseWindow> noise =
      NoiseWindow::Open(col, row, set.At<uint8_t>(destinationPlane, row, col).first, width, int64_t(rows) * planeCount);
  if (!noise) {
    CallHost(kFadePlanes8, sourcePlane, destinationPlane, planeCount, row, col, rows, width, opacity, planeSet);
    return;
  }
  const uint32_t o = uint32_t(opacity);
  const __m128i ov = _mm_set1_epi8(char(o));
  for (int32_t p = 0; p < planeCount; ++p)
    WalkRowsWithNoise<16>(
        [&](int32_t i, uint8_t* d, const uint8_t* n, const uint8_t* s) {
          const uint32_t x = d[i], y = s[i];
          if (x != y) d[i] = uint8_t(MoveToward(x, y, DitherScale255((y > x ? y - x : x - y) * o, n[i])));
        },
        [&](int32_t i, uint8_t* d, const uint8_t* n, const uint8_t* s) {
          const __m128i x = Load(d + i), y = LoadUnaligned(s + i);
          if (SameBytes(x, y)) return;
          Store(d + i, MoveTowardEpu8(x, y, DitherMulEpu8(AbsDiffEpu8(x, y), ov, LoadUnaligned(n + i))));
        },
        rows, width, *noise, set.At<uint8_t>(destinationPlane + p, row, col),
        set.At<const uint8_t>(sourcePlane + p, row, col));
}

void FadePlanes16(int32_t sourcePlane, int32_t destinationPlane, int32_t planeCount, int32_t row, int32_t col,
                  int32_t rows, int32_t width, int32_t opacity, const PlaneSetRecord* planeSet) {
  FadePlanes16Rows<__m128i>(sourcePlane, destinationPlane, planeCount, row, col, rows, width, opacity, planeSet);
}

}  // namespace sse2

}  // namespace fennick
