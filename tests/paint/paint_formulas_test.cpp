// The shorter exact forms the painting routines use at 128 bits, against the
// integer formulas they stand for over their whole domain (the 256-bit forms
// in paint_formulas_avx2.cpp).
#include "simd/sse2.h"

#include <gtest/gtest.h>

#include "dither_check.h"

namespace fennick::test {
namespace {

TEST(PaintFormulas, ShortDitheredScalingAt128Bits) {
  EXPECT_EQ(DitherMismatches<__m128i>(), 0);
}

}  // namespace
}  // namespace fennick::test
