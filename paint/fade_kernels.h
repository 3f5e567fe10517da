// The lightening, the raising under a thresholded mask and the fading,
// written once over the vector type:
// lighten_fade.cpp instantiates them at 128 bits, lighten_fade_avx2.cpp at 256
// bits. Included by units of different instruction sets: everything is static
// inline in an anonymous namespace.
#pragma once

#include <optional>

#include "blend/sample_arithmetic.h"
#include "paint/paint_routines.h"
#include "paint/paint_walk.h"
#include "simd/sse2.h"

namespace fennick {
namespace {

using namespace paint;
using namespace simd;

// Opacities that fade: 0 changes nothing, and 255 or more (or a negative
// value) is left to the caller.
static inline bool Fades(int32_t opacity) { return opacity > 0 && opacity < 255; }

// d + D((v - d) * m, n) where d < v and m != 0
template <class V>
static inline void LightenColor8Rows(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width,
                                     uint8_t* destination, int32_t destinationStride, int32_t value,
                                     const PlaneSetRecord* planeSet) {
  if (rows < 1 || width <= 0) return;
  std::optional<NoiseWindow> noise = NoiseWindow::Open(col, row, destination, width, rows);
  if (!noise) {
    CallHost(kLightenColor8, maskPlane, row, col, rows, width, destination, destinationStride, value, planeSet);
    return;
  }
  const PlaneSet set(planeSet);
  const uint32_t v = uint8_t(value);
  const Plane<uint8_t> written{destination, destinationStride};
  const Plane<const uint8_t> mask = set.At<const uint8_t>(maskPlane, row, col);
  AtWidthFor<V>(
      rows, width, written,
      [&]<class U>() {
        WalkRowsWidestWithNoise<U, 16>(
            [&](int32_t i, uint8_t* d, const uint8_t* n, const uint8_t* m) {
              if (m[i] != 0 && v > d[i]) d[i] = uint8_t(d[i] + DitherScale255((v - d[i]) * m[i], n[i]));
            },
            [&]<class W>(int32_t i, uint8_t* d, const uint8_t* n, const uint8_t* m) {
              const W x = LoadBlock<W>(d + i);
              const W below = SaturatingSubEpu8(Set1Epi8<W>(int8_t(v)), x);
              if (SameBytes(below, Zero<W>())) return;
              StoreWhereAnyFlag(d + i,
                                  AddEpi8(x, DitherMulShortEpu8(below, LoadUnaligned<W>(m + i), LoadUnaligned<W>(n + i))),
                                  Complement(ZeroEpu8(below)));
            },
            rows, width, *noise, written, mask);
      },
      mask);
}

// d = v where m >= t and d < v
template <class V>
static inline void RaiseAboveThreshold8Rows(int32_t maskPlane, int32_t threshold, int32_t row, int32_t col,
                                            int32_t rows, int32_t width, uint8_t* destination,
                                            int32_t destinationStride, int32_t value, const PlaneSetRecord* planeSet) {
  if (rows < 1 || width <= 0) return;
  const PlaneSet set(planeSet);
  const uint8_t t = uint8_t(threshold), v = uint8_t(value);
  const Plane<uint8_t> written{destination, destinationStride};
  const Plane<const uint8_t> mask = set.At<const uint8_t>(maskPlane, row, col);
  AtWidthFor<V>(
      rows, width, written,
      [&]<class U>() {
        WalkRowsWidest<U, 16>(
            [&](int32_t i, uint8_t* d, const uint8_t* m) {
              if (m[i] >= t && d[i] < v) d[i] = v;
            },
            [&]<class W>(int32_t i, uint8_t* d, const uint8_t* m) {
              const W x = LoadBlock<W>(d + i), vv = Set1Epi8<W>(int8_t(v));
              const W raise = AndNot(ZeroEpu8(SaturatingSubEpu8(vv, x)),
                                     AtLeastEpu8(LoadUnaligned<W>(m + i), Set1Epi8<W>(int8_t(t))));
              if (AnyTopBitSet(raise)) StoreWhereAnyFlag(d + i, Select(raise, vv, x), raise);
            },
            rows, width, written, mask);
      },
      mask);
}

// d moved toward s by D(|s - d| * opacity, n), plane by plane
template <class V>
static inline void FadePlanes8Rows(int32_t sourcePlane, int32_t destinationPlane, int32_t planeCount, int32_t row,
                                   int32_t col, int32_t rows, int32_t width, int32_t opacity,
                                   const PlaneSetRecord* planeSet) {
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
  for (int32_t p = 0; p < planeCount; ++p) {
    const Plane<uint8_t> written = set.At<uint8_t>(destinationPlane + p, row, col);
    const Plane<const uint8_t> source = set.At<const uint8_t>(sourcePlane + p, row, col);
    AtWidthFor<V>(
        rows, width, written,
        [&]<class U>() {
          WalkRowsWidestWithNoise<U, 16>(
              [&](int32_t i, uint8_t* d, const uint8_t* n, const uint8_t* s) {
                const uint32_t x = d[i], y = s[i];
                if (x != y) d[i] = uint8_t(MoveToward(x, y, DitherScale255((y > x ? y - x : x - y) * o, n[i])));
              },
              [&]<class W>(int32_t i, uint8_t* d, const uint8_t* n, const uint8_t* s) {
                const W x = LoadBlock<W>(d + i), y = LoadUnaligned<W>(s + i);
                const W same = EqualEpi8(x, y);
                if (AllTopBitsSet(same)) return;
                StoreWhereAnyFlag(
                    d + i,
                    MoveTowardEpu8(x, y,
                                   DitherMulShortEpu8(AbsDiffEpu8(x, y), Set1Epi8<W>(int8_t(o)), LoadUnaligned<W>(n + i))),
                    Complement(same));
              },
              rows, width, *noise, written, source);
        },
        source);
  }
}

template <class V>
static inline void LightenColor16Rows(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width,
                                      uint16_t* destination, int32_t destinationStride, int32_t value,
                                      const PlaneSetRecord* planeSet) {
  if (rows < 1 || width <= 0) return;
  const PlaneSet set(planeSet);
  const uint32_t v = uint32_t(value);
  const Plane<uint16_t> written{destination, destinationStride};
  const Plane<const uint16_t> mask = set.At<const uint16_t>(maskPlane, row, col);
  AtWidthFor<V>(
      rows, width, written,
      [&]<class U>() {
        WalkRowsWidest<U, 8>(
            [&](int32_t i, uint16_t* d, const uint16_t* m) {
              if (m[i] != 0 && v > d[i]) d[i] = uint16_t(d[i] + blend::Mul16(m[i], v - d[i]));
            },
            [&]<class W>(int32_t i, uint16_t* d, const uint16_t* m) {
              const W x = LoadBlock<W>(d + i);
              StoreBlock(d + i, AddEpi16(x, MulQ15Epu16(LoadUnaligned<W>(m + i),
                                                        SaturatingSubEpu16(Set1Epi16<W>(int16_t(value)), x))));
            },
            rows, width, written, mask);
      },
      mask);
}

template <class V>
static inline void FadePlanes16Rows(int32_t sourcePlane, int32_t destinationPlane, int32_t planeCount, int32_t row,
                                    int32_t col, int32_t rows, int32_t width, int32_t opacity,
                                    const PlaneSetRecord* planeSet) {
  if (!Fades(opacity) || planeCount < 1 || rows < 1 || width <= 0) return;
  const PlaneSet set(planeSet);
  const uint32_t o = uint32_t(opacity);
  for (int32_t p = 0; p < planeCount; ++p) {
    const Plane<uint16_t> written = set.At<uint16_t>(destinationPlane + p, row, col);
    const Plane<const uint16_t> source = set.At<const uint16_t>(sourcePlane + p, row, col);
    AtWidthFor<V>(
        rows, width, written,
        [&]<class U>() {
          WalkRowsWidest<U, 8>(
              [&](int32_t i, uint16_t* d, const uint16_t* s) {
                const uint32_t x = d[i], y = s[i];
                d[i] = uint16_t(MoveToward(x, y, ((y > x ? y - x : x - y) * o + 127) / 255));
              },
              [&]<class W>(int32_t i, uint16_t* d, const uint16_t* s) {
                const W ov = Set1Epi16<W>(int16_t(o)), rounding = Set1Epi32<W>(127);
                const W x = LoadBlock<W>(d + i), y = LoadUnaligned<W>(s + i);
                const W a = AbsDiffEpu16(x, y);
                const W low = Divide255Epu32(AddEpi32(MulLowWideEpu16(a, ov), rounding));
                const W high = Divide255Epu32(AddEpi32(MulHighWideEpu16(a, ov), rounding));
                StoreBlock(d + i, MoveTowardEpu16(x, y, NarrowEpu32(low, high)));
              },
              rows, width, written, source);
        },
        source);
  }
}

}  // namespace
}  // namespace fennick
