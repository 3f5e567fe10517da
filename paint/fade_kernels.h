// The 16-bit lightening and fading, written once over the vector type:
// lighten_fade.cpp instantiates them at 128 bits, lighten_fade_avx2.cpp at 256
// bits. Included by units of different instruction sets: everything is static
// inline in an anonymous namespace.
#pragma once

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

template <class V>
static inline void LightenColor16Rows(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width,
                                      uint16_t* destination, int32_t destinationStride, int32_t value,
                                      const PlaneSetRecord* planeSet) {
  if (rows < 1 || width <= 0) return;
  const PlaneSet set(planeSet);
  const uint32_t v = uint32_t(value);
  WalkRowsWidest<V, 8>(
      [&](int32_t i, uint16_t* d, const uint16_t* m) {
        if (m[i] != 0 && v > d[i]) d[i] = uint16_t(d[i] + blend::Mul16(m[i], v - d[i]));
      },
      [&]<class W>(int32_t i, uint16_t* d, const uint16_t* m) {
        const W x = LoadBlock<W>(d + i);
        StoreBlock(d + i, AddEpi16(x, MulQ15Epu16(LoadUnaligned<W>(m + i), SaturatingSubEpu16(Set1Epi16<W>(int16_t(value)), x))));
      },
      rows, width, Plane<uint16_t>{destination, destinationStride}, set.At<const uint16_t>(maskPlane, row, col));
}

template <class V>
static inline void FadePlanes16Rows(int32_t sourcePlane, int32_t destinationPlane, int32_t planeCount, int32_t row,
                                    int32_t col, int32_t rows, int32_t width, int32_t opacity,
                                    const PlaneSetRecord* planeSet) {
  if (!Fades(opacity) || planeCount < 1 || rows < 1 || width <= 0) return;
  const PlaneSet set(planeSet);
  const uint32_t o = uint32_t(opacity);
  for (int32_t p = 0; p < planeCount; ++p)
    WalkRowsWidest<V, 8>(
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
        rows, width, set.At<uint16_t>(destinationPlane + p, row, col),
        set.At<const uint16_t>(sourcePlane + p, row, col));
}

}  // namespace
}  // namespace fennick
