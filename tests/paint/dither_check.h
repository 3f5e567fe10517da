// The dithered scaling of the painting routines in its shorter form,
// DitherScale255ShortEpu16, against its integer formula for every product
// p <= 65025 and every noise byte, at the vector width V. Included by test
// units of different instruction sets, after their vocabulary header:
// everything is in an anonymous namespace.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace fennick::test {
namespace {

// D(p, n) = (((t + 128 + (t >> 16)) >> 8) + n) >> 8 with t = 257 * p, per 16-bit lane of V
template <class V>
int64_t DitherMismatches() {
  constexpr int kLanes = int(sizeof(V) / 2);
  int64_t wrong = 0;
  for (uint32_t n = 0; n <= 255; ++n)
    for (uint32_t p0 = 0; p0 <= 65025; p0 += kLanes) {
      alignas(32) uint16_t p[kLanes], got[kLanes];
      for (int k = 0; k < kLanes; ++k) p[k] = uint16_t(p0 + k <= 65025 ? p0 + k : 65025);
      const V result = simd::DitherScale255ShortEpu16(simd::Load<V>(p), simd::Set1Epi16<V>(int16_t(n)));
      std::memcpy(got, &result, sizeof got);
      for (int k = 0; k < kLanes; ++k) {
        const uint32_t t = 257u * p[k];
        if (got[k] != (((t + 128 + (t >> 16)) >> 8) + n) >> 8 && ++wrong <= 5)
          ADD_FAILURE() << kLanes * 16 << " bits: p " << p[k] << ", n " << n;
      }
    }
  return wrong;
}

}  // namespace
}  // namespace fennick::test
