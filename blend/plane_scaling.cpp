// Scaling one plane in place by a constant factor.
#include "blend/blend_routines.h"
#include "blend/row_walk.h"
#include "blend/sample_arithmetic.h"
#include "simd/sse2.h"

namespace fennick {

using namespace blend;
using namespace simd;

namespace sse2 {

void ScalePlane8(uint8_t* plane, uint32_t rows, uint32_t columns, int32_t stride, int16_t factor) {
  const uint8_t* const factorRow = gMultiplyTable + uint8_t(factor) * 256;
  const __m128i f = _mm_set1_epi16(factor);
  WalkRows<16>([&](int32_t i, uint8_t* x) { x[i] = factorRow[x[i]]; },
               [&](int32_t i, uint8_t* x) {
                 const __m128i v = Load(x + i);
                 Store(x + i, NarrowEpu16(MulRound255Epu16(WidenLowEpu8(v), f), MulRound255Epu16(WidenHighEpu8(v), f)));
               },
               int32_t(rows), int32_t(columns), Plane{plane, stride});
}

void ScalePlane16(uint16_t* plane, uint32_t rows, int32_t columns, int32_t stride, uint16_t factor) {
  const __m128i f = _mm_set1_epi16(int16_t(factor));
  WalkRows<16>([&](int32_t i, uint16_t* x) { x[i] = Mul16(x[i], factor); },
               [&](int32_t i, uint16_t* x) {
                 Store(x + i, MulQ15Epu16(Load(x + i), f));
                 Store(x + i + 8, MulQ15Epu16(Load(x + i + 8), f));
               },
               int32_t(rows), columns, Plane{plane, stride});
}

}  // namespace sse2

}  // namespace fennick
