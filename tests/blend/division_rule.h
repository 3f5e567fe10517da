// The single-precision rule of the 16-bit division modes, checked in 256-bit
// lanes (division_rule_avx2.cpp; call only where the processor has AVX2).
#pragma once

#include <cstdint>

namespace fennick::test {

// The first of `count` samples (a multiple of 8) from which a group of eight
// differs from the rule, or -1: actual[a] against y > x (unsigned) ?
// trunc(32768 * x / y + 0.5) else 32768 with x = dividends[a], y = divisor,
// each step rounded as the caller's MXCSR says; with `burn`, 32768 minus that.
int32_t FirstRuleMismatch(const uint16_t* actual, const int32_t* dividends, int32_t count, int32_t divisor,
                          bool burn);

}  // namespace fennick::test
