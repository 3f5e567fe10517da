// Scaling one plane in place by a constant factor.
//
// Written once over the vector width: a unit includes blend/tier_sse2.h or
// blend/tier_avx2.h (the tier namespace FENNICK_BLEND_TIER with its `Vector`),
// then this header. Every width walks the same head, blocks and tail.
#include "blend/blend_routines.h"
#include "blend/row_walk.h"
#include "blend/sample_arithmetic.h"

namespace fennick {

using namespace blend;
using namespace simd;

namespace FENNICK_BLEND_TIER {

void ScalePlane8(uint8_t* plane, uint32_t rows, uint32_t columns, int32_t stride, int16_t factor) {
  const uint8_t* const factorRow = gMultiplyTable + uint8_t(factor) * 256;
  WalkRowsOver<Vector, 16>([&](int32_t i, uint8_t* x) { x[i] = factorRow[x[i]]; },
               [&]<class V>(V, int32_t i, uint8_t* x) {
                 const V f = Set1Epi16<V>(factor), v = LoadAt16<V>(x + i);
                 StoreAt16(x + i, NarrowEpu16(MulRound255Epu16(WidenLowEpu8(v), f), MulRound255Epu16(WidenHighEpu8(v), f)));
               },
               int32_t(rows), int32_t(columns), Plane{plane, stride});
}

void ScalePlane16(uint16_t* plane, uint32_t rows, int32_t columns, int32_t stride, uint16_t factor) {
  WalkRowsOver<Vector, 16>([&](int32_t i, uint16_t* x) { x[i] = Mul16(x[i], factor); },
               [&]<class V>(V, int32_t k, uint16_t* x) {
                 StoreAt16(x + k, MulQ15Epu16(LoadAt16<V>(x + k), Set1Epi16<V>(int16_t(factor))));
               },
               int32_t(rows), columns, Plane{plane, stride});
}

}  // namespace FENNICK_BLEND_TIER

}  // namespace fennick
