// Division of 32-bit sums by a fixed divisor, scalar and in vector lanes, for
// the window means. Include after the vocabulary of the unit's width.
#pragma once

#include <bit>
#include <cstdint>

// The vector types lose their may_alias attribute as template arguments.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"

namespace fennick {
namespace {

using namespace simd;

// floor(n / A) for a window area A: by single-precision division while n
// and A stay below 2^24 (A < 512), else by multiplication with the
// upward-corrected reciprocal m = floor(2^(32 + L) / A) + 1, L = ceil(log2 A),
// kept modulo 2^32. Reciprocal is exact for every 32-bit n and 2 <= A <= 2^31
// (at a power of two m is 1 and the shifts alone divide).
class WindowDivision {
 public:
  explicit WindowDivision(uint32_t area) : area_(area), byFloat_(area < 512) {
    const int L = 32 - std::countl_zero(area - 1);
    multiplier_ = uint32_t((uint64_t(1) << (32 + L)) / area + 1);
    shift_ = L - 1;
  }
  bool ByFloat() const { return byFloat_; }
  uint32_t operator()(uint32_t n) const {
    if (byFloat_) return uint32_t(int32_t(float(int32_t(n)) / float(area_)));
    const uint32_t t = uint32_t((uint64_t(n) * multiplier_) >> 32);
    return (t + ((n - t) >> 1)) >> shift_;
  }
  uint32_t Area() const { return area_; }
  // The multiplier in every lane and the shift, for Reciprocal.
  template <class V>
  struct Lanes {
    V multiplier;
    __m128i shift;
  };
  template <class V>
  Lanes<V> ReciprocalLanes() const {
    return {Set1Epi32<V>(int32_t(multiplier_)), _mm_cvtsi32_si128(shift_)};
  }
  template <class V>
  static V Reciprocal(V n, const Lanes<V>& lanes) {
    const V even = MulEvenEpu32(n, lanes.multiplier);
    const V odd = MulEvenEpu32(ShiftRightEpu64<32>(n), lanes.multiplier);
    // t = the high halves of the products, in lane order
    const V t = Or(ShiftRightEpu64<32>(even), And(odd, SetBlockEpi32<V>(-1, 0, -1, 0)));
    return ShiftRightEpu32By(AddEpi32(t, ShiftRightEpu32<1>(SubEpi32(n, t))), lanes.shift);
  }

 private:
  uint32_t area_;
  bool byFloat_;
  uint32_t multiplier_;
  int shift_;
};

}  // namespace
}  // namespace fennick

#pragma GCC diagnostic pop
